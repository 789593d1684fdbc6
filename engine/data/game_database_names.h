// The names of a GameDatabase as the descriptions of variable references read them, and the
// descriptions over the three databases themselves.
#pragma once

#include <cstdint>
#include <string>

#include "engine/data/database_names.h"
#include "engine/data/game_database.h"

class GameDatabaseNames : public DatabaseNames {
public:
    explicit GameDatabaseNames(const GameDatabase& database) : database_(database) {}

    std::string TypeName(std::int32_t type) const override;
    std::string DataName(std::int32_t type, std::int32_t data) const override;
    std::string ItemName(std::int32_t type, std::int32_t item) const override;
    std::int32_t ItemKind(std::int32_t type, std::int32_t item) const override;

private:
    const GameDatabase& database_;
};

// DescribeVariableRefShort and DescribeVariableRef (variable_ref_text.h) with the names of the
// user, system and changeable databases.
std::string DescribeVariableRefShort(std::int32_t id, const GameDatabase& user,
                                     const GameDatabase& systemDb, const GameDatabase& changeable,
                                     std::int32_t wantedKind);
std::string DescribeVariableRef(std::int32_t id, const GameDatabase& user,
                                const GameDatabase& systemDb, const GameDatabase& changeable,
                                bool literal);
