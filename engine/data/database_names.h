// The names one database gives its types, data records and items, as the descriptions of
// variable references read them. Bound to a database by the code that owns it.
#pragma once

#include <cstdint>
#include <string>

class DatabaseNames {
public:
    virtual ~DatabaseNames() = default;

    // The name, or "×NoData" when the database has no such name.
    virtual std::string TypeName(std::int32_t type) const = 0;
    virtual std::string DataName(std::int32_t type, std::int32_t data) const = 0;
    virtual std::string ItemName(std::int32_t type, std::int32_t item) const = 0;
    // The item's kind (1 number, 2 string), or -1 when the database has no such item.
    virtual std::int32_t ItemKind(std::int32_t type, std::int32_t item) const = 0;
};
