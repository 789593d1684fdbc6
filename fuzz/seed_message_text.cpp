// Writes the seed corpus of fuzz_message_text into the folder given as the first argument:
// one event-id byte, the text, then optional "\x1F\x1F"-separated string variables 0 and 1.
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 2) {
        return 1;
    }
    const std::string seeds[] = {
        std::string("\x21") + "A\\v[3]B\\v2[5]\\self[1]\\cself[7]\\cself[1]",
        std::string("\x00", 1) + "@12\r\nHello \\s[2] \\udb[1:2:1] \\cdb[0:0:0] \\sdb[0:0:0]",
        std::string("\x10") + "\\c[0]\\f[300]\\m[-1]\\E\\N\\-[3]\\r[a,b]\\>\\<\\sp[70000]\\.\\!\\^",
        std::string("\x01") + "a\\\\c[1]\n\n@2\nnext\n@3\nlast",
        std::string("\x02") + "\\s[0]\x1F\x1F" + "ab\\s[0]\\s[1]\x1F\x1F" + "\\s[0]",
        std::string("\x03") + "\\udb[1:\\v[3\\sp[23667\\cself[10]",
        std::string("\x04") + "\x83\\v[1]\x95\\E\x83\\\\c[1]",
        std::string("\x05") + "\x01\x02\x01\x01\x01\x05\x01\x06\x01",
    };
    int index = 0;
    for (const std::string& seed : seeds) {
        std::ofstream out(std::string(argv[1]) + "/seed" + std::to_string(index++), std::ios::binary);
        out << seed;
    }
    return 0;
}
