// The symbols a built 64-bit ELF program defines in its dynamic symbol table: those that the
// libraries it loads can bind to. Read from the file with every offset and size checked against
// it, for the tests of what the program's link exports.
#pragma once

#include <elf.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <system_error>
#include <vector>

namespace testing_support {

// The defined dynamic symbols of `program`; empty when it is not a readable 64-bit ELF file or
// has no dynamic symbol table.
inline std::set<std::string> DefinedDynamicSymbols(const std::filesystem::path& program)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(program, error);
    std::vector<char> bytes;
    std::ifstream file(program, std::ios::binary);
    if (!error && file) {
        bytes.resize(static_cast<std::size_t>(size));
        if (!file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
            bytes.clear();
        }
    }
    const auto fits = [&bytes](std::uint64_t offset, std::uint64_t size) {
        return offset <= bytes.size() && size <= bytes.size() - offset;
    };
    std::set<std::string> names;
    Elf64_Ehdr header;
    if (!fits(0, sizeof header)) {
        return names;
    }
    std::memcpy(&header, bytes.data(), sizeof header);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
        header.e_shentsize != sizeof(Elf64_Shdr)) {
        return names;
    }
    const auto section = [&](std::uint64_t index, Elf64_Shdr& out) {
        const std::uint64_t at = header.e_shoff + index * sizeof(Elf64_Shdr);
        if (index >= header.e_shnum || !fits(at, sizeof out)) {
            return false;
        }
        std::memcpy(&out, bytes.data() + at, sizeof out);
        return true;
    };
    for (std::uint64_t i = 0; i < header.e_shnum; ++i) {
        Elf64_Shdr symbols, strings;
        if (!section(i, symbols) || symbols.sh_type != SHT_DYNSYM || !section(symbols.sh_link, strings) ||
            !fits(symbols.sh_offset, symbols.sh_size) || !fits(strings.sh_offset, strings.sh_size)) {
            continue;
        }
        for (std::uint64_t at = 0; at + sizeof(Elf64_Sym) <= symbols.sh_size; at += sizeof(Elf64_Sym)) {
            Elf64_Sym symbol;
            std::memcpy(&symbol, bytes.data() + symbols.sh_offset + at, sizeof symbol);
            if (symbol.st_shndx == SHN_UNDEF || symbol.st_name >= strings.sh_size) {
                continue;
            }
            const char* name = bytes.data() + strings.sh_offset + symbol.st_name;
            names.insert(std::string(name, strnlen(name, strings.sh_size - symbol.st_name)));
        }
    }
    return names;
}

}  // namespace testing_support
