#pragma once
// The entity list, the ticked entities and the SQL clause built from them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lrf {

class TSQLClientDataSet;

// An entity of TABEMPRESA.
struct Entity {
    std::optional<std::int64_t> code; // none where the database keeps no code
    std::string name;                 // UTF-8
};

struct EntityList {
    std::size_t codeWidth = 0;    // the longest code's length: every code is shown this wide
    std::vector<Entity> entities; // in code order
};

// The code as the list shows it: `width` characters, zero-padded; a negative code keeps its sign inside
// them; blanks for an entity without a code.
std::string EntityCodeText(const Entity& entity, std::size_t width);
// The list's line: "001 - PREFEITURA MUNICIPAL".
std::string EntityLine(const Entity& entity, std::size_t width);

// The ticked entities' clause, built once per run; each statement writes it for every column reference
// it needs.
class EntityClause {
public:
    EntityClause() = default; // no entity ticked
    explicit EntityClause(const std::vector<Entity>& ticked);

    // " and (  REF = 1 or   REF = 3)" for the ticked entities, "" when none is ticked.
    std::string For(std::string_view columnReference) const;

private:
    std::vector<std::optional<std::int64_t>> codes_; // nullopt: an entity without a code, IS NULL
};

// The entities of `list` whose codes are among `codes`, in the list's order, into `chosen`. Returns the
// first of `codes` that no entity has, if any.
std::optional<std::int64_t> EntitiesOfCodes(const EntityList& list, const std::vector<std::int64_t>& codes,
                                            std::vector<Entity>& chosen);

// Reads TABEMPRESA through `cds` (left open).
EntityList ReadEntityList(TSQLClientDataSet& cds);

} // namespace lrf
