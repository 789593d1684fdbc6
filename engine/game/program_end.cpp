// The requested end of the program and the pass count.
#include "engine/game/program_end.h"

#include "engine/base/system_services.h"
#include "engine/game/game_session.h"

void EndAfterPasses(std::int64_t passes)
{
    ProgramEnd& end = Session().programEnd;
    // Counted from the passes run so far: with 100 run and `passes` 5, the end comes when the
    // count reaches 105. A count of 0 or less clears the end.
    end.endAtPass = passes > 0 ? end.passesRun + passes : 0;
}

bool ProgramEndRequested()
{
    const ProgramEnd& end = Session().programEnd;
    // The stop signal ends the loop whatever the pass limit is.
    return system_services::StopSignalReceived() || (end.endAtPass > 0 && end.passesRun >= end.endAtPass);
}

std::int64_t PassesRun()
{
    return Session().programEnd.passesRun;
}

void ReportEveryPasses(std::int64_t passes, void (*report)(std::int64_t pass))
{
    ProgramEnd& end = Session().programEnd;
    // A null report also zeroes reportEvery, and a zero count nulls the report, so the two are set
    // or cleared together.
    end.reportEvery = passes > 0 && report != nullptr ? passes : 0;
    end.report = end.reportEvery > 0 ? report : nullptr;
}

void CountPass()
{
    ProgramEnd& end = Session().programEnd;
    end.passesRun += 1;
    // The report is tested first, and reportEvery is nonzero whenever it is set, so the remainder
    // never divides by zero.
    if (end.report != nullptr && end.passesRun % end.reportEvery == 0) {
        end.report(end.passesRun);
    }
}
