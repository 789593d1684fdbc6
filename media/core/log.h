// The library's log file "Log.txt" in the start directory: Shift-JIS lines ending in CR LF,
// each started by the milliseconds since the log began and a colon, nested by tabs. Every
// failure path of the library logs through here; the writers return -1 so that one call both
// reports a failure and gives the failure value. Callers hold the API lock.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Empties (or creates) the log file and restarts the stamp clock, indent and line state;
// nothing is written when the log is switched off. Returns 1.
int InitLogFile();

// Writes text to the log: line feeds that have no carriage return before them get one, a new
// line starts with the stamp and the indent's tabs, and text that did not end with a line
// feed is continued by the next call without a stamp. Always -1.
int OutputLogText(std::string_view text);

// Formats printf-style (at most 1023 bytes), adds a line feed and writes it. Always -1.
int AddLogFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

// One more (one fewer, not below 0) tab before each new line. Both return 0.
int IncreaseLogIndent();
int DecreaseLogIndent();
int GetLogIndent();

// Switches the log file off (true) or on; the library's log-output setting keeps the inverse.
void SetLogFileDisabled(bool disabled);
bool IsLogFileDisabled();

// The log's line-end rule on its own: each line feed without a carriage return before it gets
// one, up to the first line feed that already has one; from there the text is kept as it is.
// The second byte of a double-byte character is never taken for a line feed.
std::string ConvertLogLineEnds(std::string_view text);
