// Database names for the descriptions of variable references.
#include "engine/data/game_database_names.h"

#include "engine/data/variable_ref_text.h"

// Each method forwards to the GetDatabase accessor over the bound database on every call, so names
// follow later changes. The database must outlive this object, which holds only a reference to it.
std::string GameDatabaseNames::TypeName(std::int32_t type) const
{
    return GetDatabaseTypeName(database_, type);
}

std::string GameDatabaseNames::DataName(std::int32_t type, std::int32_t data) const
{
    return GetDatabaseDataName(database_, type, data);
}

std::string GameDatabaseNames::ItemName(std::int32_t type, std::int32_t item) const
{
    return GetDatabaseItemName(database_, type, item);
}

std::int32_t GameDatabaseNames::ItemKind(std::int32_t type, std::int32_t item) const
{
    return GetDatabaseItemKind(database_, type, item);
}

std::string DescribeVariableRefShort(std::int32_t id, const GameDatabase& user,
                                     const GameDatabase& systemDb, const GameDatabase& changeable,
                                     std::int32_t wantedKind)
{
    // The three temporaries live until the end of this full expression, so their references stay
    // valid for the whole call. The databases are passed in the order user, system, changeable, as
    // this overload receives them.
    return DescribeVariableRefShort(id, GameDatabaseNames(user), GameDatabaseNames(systemDb),
                                    GameDatabaseNames(changeable), wantedKind);
}

std::string DescribeVariableRef(std::int32_t id, const GameDatabase& user,
                                const GameDatabase& systemDb, const GameDatabase& changeable,
                                bool literal)
{
    return DescribeVariableRef(id, GameDatabaseNames(user), GameDatabaseNames(systemDb),
                               GameDatabaseNames(changeable), literal);
}
