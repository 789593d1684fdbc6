// Shared libraries the program loads only when a feature first needs them (FFmpeg for movies,
// FluidSynth for MIDI), so a start that uses neither never pays for loading them: each is opened
// by its run-time name and its functions resolved into a table, all or nothing, once.
#pragma once

#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

namespace platform::shared_library {

// Resolves a table's functions from the libraries that define them. A library is opened on its
// first mention; the first library that cannot be opened or function that is missing is noted,
// and every lookup after it gives null.
class SymbolBinder {
public:
    SymbolBinder() = default;
    SymbolBinder(const SymbolBinder&) = delete;
    SymbolBinder& operator=(const SymbolBinder&) = delete;
    // Closes the libraries opened, unless Finish kept them.
    ~SymbolBinder();

    // Sets `slot` to the function `name` of the library whose run-time name (soname) is
    // `soname`, or to null.
    template <typename Function>
    void Bind(const char* soname, Function*& slot, const char* name)
    {
        static_assert(std::is_function_v<Function>, "a table holds pointers to functions");
        slot = reinterpret_cast<Function*>(Find(soname, name));
    }

    // True when every library opened and every function was found: the libraries stay loaded
    // for the rest of the run. Otherwise false with `*error` naming the library and, where the
    // library opened, the missing function; the libraries are closed again.
    bool Finish(std::string* error);

private:
    void* Find(const char* soname, const char* name);

    struct Opened {
        std::string soname;
        void* handle = nullptr;
    };
    std::vector<Opened> opened_;
    std::string error_;
    bool kept_ = false;
};

// A table of functions loaded on first use. `Bind` fills the table through the binder.
template <typename Table>
class LazyFunctionTable {
public:
    using Binder = void (*)(SymbolBinder& symbols, Table& table);

    explicit LazyFunctionTable(Binder bind) : bind_(bind) {}

    // The table, loaded by the first call from whichever thread makes it (the others wait for
    // it); null, on that call and on every later one, when a library or a function is missing.
    const Table* Get()
    {
        std::call_once(once_, [this] {
            SymbolBinder symbols;
            bind_(symbols, table_);
            loaded_ = symbols.Finish(&error_);
            if (!loaded_) {
                table_ = Table{};
            }
        });
        return loaded_ ? &table_ : nullptr;
    }

    // Get, with why it gave null (or nothing, after a good load) put in `error` where given.
    const Table* Get(std::string* error)
    {
        const Table* loaded = Get();
        if (error != nullptr) {
            *error = error_;
        }
        return loaded;
    }

    // Why Get gave null, naming the library and the function; empty after a good load. Read
    // after Get.
    const std::string& Error() const { return error_; }

private:
    Binder bind_;
    std::once_flag once_;
    Table table_{};
    bool loaded_ = false;
    std::string error_;
};

}  // namespace platform::shared_library
