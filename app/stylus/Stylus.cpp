#include "app/stylus/Stylus.h"

#include "platform/foundation/Bundle.h"

namespace lumigra {

namespace {
std::optional<std::string> text(const platform::Dictionary& list, const char* key) {
    auto found = list.find(key);
    if (found == list.end() || !found->second.isString()) return std::nullopt;
    return *found->second.asString();
}
}  // namespace

std::shared_ptr<Stylus> Stylus::stylusWithPropertyList(const platform::Dictionary& list) {
    auto stylus = std::make_shared<Stylus>();
    stylus->identifier_ = text(list, "identifier");
    stylus->title_ = text(list, "title");
    stylus->imageName_ = text(list, "image");
    stylus->url_ = text(list, "link");
    if (auto adaptive = list.find("adaptive"); adaptive != list.end() && adaptive->second.isBool())
        stylus->adaptive_ = *adaptive->second.asBool();
    return stylus;
}

const std::vector<std::shared_ptr<Stylus>>& Stylus::allStyluses() {
    static const std::vector<std::shared_ptr<Stylus>> styluses = [] {
        std::vector<std::shared_ptr<Stylus>> all;
        if (auto list = platform::Bundle::main().propertyListForResource("Styluses"); list && list->isArray())
            for (const auto& item : *list->asArray())
                if (item.isDictionary()) all.push_back(stylusWithPropertyList(*item.asDictionary()));
        return all;
    }();
    return styluses;
}

}  // namespace lumigra
