// Linked into every fuzz target. libFuzzer checks for leaks in the middle of a run, after an
// input that allocated more than it freed, while the font service's fontconfig state is still
// alive. fontconfig keeps parts of the configuration it parses at its start behind encoded
// offsets rather than plain pointers, so the leak checker cannot follow them and reports those
// blocks as lost; fontconfig frees them at the process's end (the test programs, whose leak check
// runs only then, never see them). Only blocks allocated inside fontconfig are passed over; our
// own leaks are still reported, here and in the test programs, which carry no such suppression.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
