/*
 * Builds a lookup table from JSON text and serves colours from it by name. Loading a file passes
 * its bytes to the parser, which checks the entries in turn and stops at the first bad one, so a
 * table comes back complete or not at all. The shared table is made on first use, and the free
 * lookup function goes through it.
 */
#include "platform/graphics/NamedColors.h"

#include "platform/foundation/Log.h"
#include "platform/graphics/ResourceRoot.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>


namespace lumigra::platform {

std::optional<NamedColors> NamedColors::parse(std::string_view json, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<NamedColors> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    QJsonParseError parseError;
    QJsonDocument doc = QJsonDocument::fromJson(QByteArray(json.data(), static_cast<qsizetype>(json.size())), &parseError);
    if (doc.isNull()) return fail("not JSON: " + parseError.errorString().toStdString());
    if (!doc.isObject()) return fail("the table is not an object");
    NamedColors table;
    QJsonObject root = doc.object();
    for (auto it = root.begin(); it != root.end(); ++it) {
        std::string name = it.key().toStdString();
        if (!it.value().isObject()) return fail("colour \"" + name + "\" is not an object");
        QJsonObject variants = it.value().toObject();
        auto light = Color::fromHex(variants.value("light").toString().toStdString());
        if (!light) return fail("colour \"" + name + "\" has no readable \"light\" value");
        // Without a "dark" key the light colour serves both variants; a key that is present but
        // unreadable is an error, not a fallback.
        std::optional<Color> dark = light;
        if (variants.contains("dark")) {
            dark = Color::fromHex(variants.value("dark").toString().toStdString());
            if (!dark) return fail("colour \"" + name + "\" has an unreadable \"dark\" value");
        }
        table.colors_.emplace(std::move(name), Color::dynamic(*light, *dark));
    }
    return table;
}

std::optional<NamedColors> NamedColors::load(const std::filesystem::path& file, std::string* error) {
    QFile f(QString::fromStdString(file.string()));
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = "cannot read " + file.string();
        return std::nullopt;
    }
    QByteArray bytes = f.readAll();
    // The view points into bytes, which outlives the parse.
    return parse(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), error);
}

const NamedColors& NamedColors::shared() {
    // Initialised once even when threads race for it. A failed load is kept too: later calls get
    // the same empty table without trying the file again.
    static const NamedColors table = [] {
        std::string error;
        auto file = graphicsResourceRoot() / "colors" / "named-colors.json";
        if (auto loaded = load(file, &error)) return *loaded;
        logError("Named colours not loaded: " + error);
        return NamedColors{};
    }();
    return table;
}

std::optional<Color> NamedColors::color(std::string_view name) const {
    // The map's std::less<> compares the string_view with the keys directly, without building a
    // string.
    auto it = colors_.find(name);
    if (it == colors_.end()) return std::nullopt;
    return it->second;
}

std::optional<Color> namedColor(std::string_view name) { return NamedColors::shared().color(name); }

}  // namespace lumigra::platform
