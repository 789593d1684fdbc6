// System report.
#include "media/core/system_info.h"

#include "media/core/log.h"
#include "platform/clock/clock.h"
#include "platform/cpu/cpu_info.h"
#include "platform/system/os_info.h"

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
    // "システムの情報を出力します\n"
    OutputLogText("\x83V\x83X\x83" "e\x83\x80\x82\xCC\x8F\xEE\x95\xF1\x82\xF0\x8Fo\x97\xCD\x82\xB5\x82\xDC\x82\xB7\n");
    IncreaseLogIndent();
    // "ＱＶライブラリ Ver%s\n"
    AddLogFormat("\x82p\x82u\x83\x89\x83" "C\x83u\x83\x89\x83\x8A Ver%s", kLibraryVersionText);

    values.osCode = kOsCodeLinux;
    OutputLogText("\x82n\x82r  ");  // "ＯＳ  "
    AddLogFormat("%s ( Build %d %s )", os.name.c_str(), os.build, os.service.c_str());

    values.timeStampCounter = cpu.hasCpuid && cpu.timeStampCounter;
    values.cpuBrand = cpu.brand;
    if (values.timeStampCounter) {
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
        // "ＣＰＵ動作速度：大体%.2fGHz"
        AddLogFormat("\x82" "b\x82o\x82t\x93\xAE\x8D\xEC\x91\xAC\x93x\x81" "F\x91\xE5\x91\xCC%.2fGHz",
                     values.cpuMHz * 0.001);
    }
    if (!cpu.hasCpuid) {
        // "ＣＰＵＩＤ命令は使えません\n"
        OutputLogText("\x82" "b\x82o\x82t\x82h\x82" "c\x96\xBD\x97\xDF\x82\xCD\x8Eg\x82\xA6\x82\xDC\x82\xB9\x82\xF1\n");
    } else {
        if (!cpu.mmx) {
            // "ＭＭＸは使えません\n"
            OutputLogText("\x82l\x82l\x82w\x82\xCD\x8Eg\x82\xA6\x82\xDC\x82\xB9\x82\xF1\n");
        } else {
            // "ＭＭＸ命令を使用します\n"
            OutputLogText("\x82l\x82l\x82w\x96\xBD\x97\xDF\x82\xF0\x8Eg\x97p\x82\xB5\x82\xDC\x82\xB7\n");
            values.mmx = true;
        }
        OutputLogText("\x82" "b\x82o\x82t\x83x\x83\x93\x83_\x81" "F");  // "ＣＰＵベンダ："
        OutputLogText(cpu.vendor + "\n");
        if (!cpu.brand.empty()) {
            AddLogFormat("\x82" "b\x82o\x82t\x96\xBC\x81" "F%s", cpu.brand.c_str());  // "ＣＰＵ名：%s"
        }
    }
    DecreaseLogIndent();
    return 0;
}
