#pragma once

// The object store's model: entities with typed attributes. Each entity is one table;
// an entity may name a parent entity, which only says what kind of record it is (the
// tables stay separate and a fetch reads the entity's own table).

#include "platform/foundation/Value.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumigra::platform {

class ManagedObject;

enum class AttributeType {
    Integer,      // 64-bit signed
    Double,
    Boolean,
    String,
    Data,
    Date,
    PropertyList,  // any property-list value, stored as a binary property list
};

struct AttributeDescription {
    std::string name;
    AttributeType type = AttributeType::String;
    Value defaultValue;  // null: no default
};

struct EntityDescription {
    std::string name;
    std::vector<AttributeDescription> attributes;
    std::string parentEntity;  // empty for a root entity
    // Makes the object of this entity (a subclass of ManagedObject); a plain
    // ManagedObject when not set.
    std::function<std::shared_ptr<ManagedObject>()> makeObject;
    // Indexes of the table, each a list of attribute names; a name ending in " DESC" is
    // indexed in descending order (so an ORDER BY of mixed directions walks one index).
    std::vector<std::vector<std::string>> indexes;
    // Lists of attributes whose values together no two rows may share: an insert that
    // would repeat them fails, whichever process makes it.
    std::vector<std::vector<std::string>> uniqueIndexes;

    const AttributeDescription* attribute(const std::string& attributeName) const {
        for (const auto& a : attributes)
            if (a.name == attributeName) return &a;
        return nullptr;
    }
};

class ObjectModel {
public:
    ObjectModel() = default;
    explicit ObjectModel(std::vector<EntityDescription> entities) : entities_(std::move(entities)) {}

    void addEntity(EntityDescription entity) { entities_.push_back(std::move(entity)); }
    const std::vector<EntityDescription>& entities() const { return entities_; }
    const EntityDescription* entity(const std::string& name) const {
        for (const auto& e : entities_)
            if (e.name == name) return &e;
        return nullptr;
    }
    // Whether `name` is `ancestor` or descends from it.
    bool isKindOf(const std::string& name, const std::string& ancestor) const {
        for (const EntityDescription* e = entity(name); e; e = entity(e->parentEntity))
            if (e->name == ancestor) return true;
        return false;
    }

private:
    std::vector<EntityDescription> entities_;
};

}  // namespace lumigra::platform
