// System report.
#include "media/core/system_info.h"

#include "media/core/log.h"
#include "media/core/start_directory.h"
#include "platform/clock/clock.h"
#include "platform/cpu/cpu_info.h"
#include "platform/system/os_info.h"
#include "platform/text/sjis_text.h"

const char* const kLibraryVersionText = "3.0 Linux";

namespace {

SystemInfo& Values()
{
    static SystemInfo values;
    return values;
}

}  // namespace

const SystemInfo& SystemInfoValues()
{
    return Values();
}

int ReportSystemInfo()
{
    return ReportSystemInfoFor(platform::QueryOsInfo(), platform::QueryCpuInfo());
}

int ReportSystemInfoFor(const platform::OsInfo& os, const platform::CpuInfo& cpu)
{
    SystemInfo& values = Values();
    values = SystemInfo{};
    OutputLogText(SJIS_TEXT("システムの情報を出力します\n"));
    IncreaseLogIndent();
    AddLogFormat(SJIS_TEXT("ＱＶライブラリ Ver%s").c_str(), kLibraryVersionText);

    values.osCode = kOsCodeLinux;
    OutputLogText(SJIS_TEXT("ＯＳ  "));
    AddLogFormat("%s ( Build %d %s )", os.name.c_str(), os.build, os.service.c_str());

    values.timeStampCounter = cpu.hasCpuid && cpu.timeStampCounter;
    values.cpuBrand = cpu.brand;
    // The speed is measured only for the log's line: nothing else reads it (the microsecond
    // clock is the monotonic clock, not the counter), and a start without a log is spared its
    // 100 ms.
    if (values.timeStampCounter && !IsLogFileDisabled() && !GetStartDirectory().empty()) {
        // Counts the time-stamp counter over at least 100 ms of the clock in force. Sleeps of
        // 0 ms move a test's virtual clock on, so the wait also ends there.
        const std::uint64_t startCount = platform::ReadTimeStampCounter();
        const std::uint32_t startMs = platform::NowMilliseconds();
        while (platform::NowMilliseconds() - startMs < 100) {
            platform::SleepMilliseconds(0);
        }
        const std::uint64_t difference = platform::ReadTimeStampCounter() - startCount;
        values.cpuMHz = static_cast<std::uint32_t>(static_cast<double>(difference) * 0.00001);
        values.cpuHz = difference * 10;
        AddLogFormat(SJIS_TEXT("ＣＰＵ動作速度：大体%.2fGHz").c_str(), values.cpuMHz * 0.001);
    }
    if (!cpu.hasCpuid) {
        OutputLogText(SJIS_TEXT("ＣＰＵＩＤ命令は使えません\n"));
    } else {
        if (!cpu.mmx) {
            OutputLogText(SJIS_TEXT("ＭＭＸは使えません\n"));
        } else {
            OutputLogText(SJIS_TEXT("ＭＭＸ命令を使用します\n"));
            values.mmx = true;
        }
        OutputLogText(SJIS_TEXT("ＣＰＵベンダ："));
        OutputLogText(cpu.vendor + "\n");
        if (!cpu.brand.empty()) {
            AddLogFormat(SJIS_TEXT("ＣＰＵ名：%s").c_str(), cpu.brand.c_str());
        }
    }
    DecreaseLogIndent();
    return 0;
}
