/*
 * Turns the built-in tools list into a map of tool cases and keeps track of which case is
 * selected. The first request for the set reads the list, parses each case and its elements, links
 * the elements back to their case and adds the ruler and fill cases. The set and the current and
 * previous identifiers live in one process-wide state object, while the last drawing case is also
 * stored in the user defaults. A fill case maker has to be installed before that first request, or
 * plain fill cases are built.
 */
#include "canvas/tools/ToolCase.h"

#include "app/preferences/Preferences.h"
#include "app/preferences/UserDefaultsKeys.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"

#include <algorithm>
#include <mutex>

namespace lumigra {

using platform::Dictionary;
using platform::Value;

namespace {

// Null when the key is absent or holds no string. The pointer reaches into the list, so copy the
// text before the list goes.
const std::string* stringIn(const Dictionary& list, const std::string& key) {
    auto it = list.find(key);
    return it == list.end() ? nullptr : it->second.asString();
}

// An absent or non-numeric entry gives no value rather than false, so each caller picks its own
// default: Tool takes false for "default" and true for "iphone".
std::optional<bool> boolIn(const Dictionary& list, const std::string& key) {
    auto it = list.find(key);
    if (it == list.end() || !it->second.isNumber()) return std::nullopt;
    return it->second.boolValue();
}

// The once flag sits beside the set it guards because it cannot be rearmed: a fresh state brings a
// fresh flag, and the set is built again.
struct ToolCaseState {
    std::once_flag built;
    ToolCase::Set set;
    std::string current = "pen", previous = "pen";
};

// Returns the pointer itself by reference so that resetForTesting can swap in another state.
ToolCaseState*& state() {
    static ToolCaseState* s = new ToolCaseState;
    return s;
}

const char* kCurrentDrawingToolCase = "current-drawing-tool-case";

}  // namespace

// ---- elements

std::shared_ptr<ToolCaseElement> ToolCaseElement::elementWithPropertyList(const Dictionary& list) {
    const std::string* type = stringIn(list, "type");
    std::shared_ptr<ToolCaseElement> element;
    // Any other type, even "text" or "shape", gives a plain element, which prepareElements links
    // to its case but cannot choose as a default tool.
    if (type && *type == "tool") element = std::make_shared<BasicTool>();
    else element = std::make_shared<ToolCaseElement>();
    element->parsePropertyList(list);
    return element;
}

void ToolCaseElement::parsePropertyList(const Dictionary& list) {
    if (const std::string* type = stringIn(list, "type")) type_ = *type;
}

std::shared_ptr<ToolCase> ToolCaseElement::toolCase() const {
    // The link is weak because the case already owns its elements. The answer is looked up by the
    // owner's identifier, so it can be a different object from the owner, and it is null once the
    // owner is gone.
    auto owner = toolCase_.lock();
    return owner ? owner->currentToolCase() : nullptr;
}

const std::vector<std::string>& Tool::types() {
    static const std::vector<std::string> all{"tool", "pattern", "text", "shape"};
    return all;
}

void Tool::parsePropertyList(const Dictionary& list) {
    ToolCaseElement::parsePropertyList(list);
    defaultTool_ = boolIn(list, "default").value_or(false);
    iPhone_ = boolIn(list, "iphone").value_or(true);
}

void BasicTool::parsePropertyList(const Dictionary& list) {
    Tool::parsePropertyList(list);
    if (const std::string* path = stringIn(list, "path")) path_ = *path;
    if (const std::string* image = stringIn(list, "image")) imageName_ = *image;
}

bool BasicTool::isEqual(const ToolCaseElement& other) const {
    // Two tools with the same path are equal even if their images differ, which keeps this in step
    // with hash().
    if (auto* basic = dynamic_cast<const BasicTool*>(&other)) return basic->path_ == path_;
    return this == &other;
}

ToolCaseSounds ToolCaseSounds::toolCaseSoundsWithPropertyList(const Value* list) {
    ToolCaseSounds sounds;
    if (!list || !list->asDictionary()) return sounds;
    const Dictionary& d = *list->asDictionary();
    if (const std::string* f = stringIn(d, "forwardFilePath")) sounds.forwardFilePath = *f;
    if (const std::string* b = stringIn(d, "backwardFilePath")) sounds.backwardFilePath = *b;
    return sounds;
}

// ---- the set

const ToolCase::Set& ToolCase::iPadToolCases() {
    ToolCaseState* s = state();
    // Threads that arrive during the build wait for it. Code run by the build, such as a fill case
    // maker, must not ask for this set: entering call_once again on the same flag would deadlock.
    std::call_once(s->built, [s] { s->set = toolsWithConfiguration("regular"); });
    return s->set;
}

void ToolCase::resetForTesting() {
    // The old state is kept alive: cases handed out earlier stay valid.
    state() = new ToolCaseState;
}

ToolCase::Set ToolCase::toolsWithConfiguration(const std::string& configuration) {
    Set cases = toolCasesWithContentOfFile("assets/tools~" + configuration);
    // An empty result stays empty, so a failed list does not yield a set of rulers and fills
    // alone.
    if (cases.empty()) return cases;
    return toolCasesByAppendingAdditionalTools(std::move(cases));
}

ToolCase::Set ToolCase::toolCasesWithContentOfFile(const std::string& resource) {
    Set cases;
    auto list = platform::Bundle::main().propertyListForResource(resource, "plist");
    if (!list || !list->asDictionary()) {
        platform::logError("The tools list " + resource + ".plist is missing or unreadable.");
        return cases;
    }
    const Value& tools = (*list)["tools"];
    if (!tools.asDictionary()) return cases;
    for (const auto& [identifier, entry] : *tools.asDictionary())
        if (entry.asDictionary()) cases[identifier] = toolCaseWithIdentifier(identifier, *entry.asDictionary());
    return cases;
}

ToolCase::Set ToolCase::toolCasesByAppendingAdditionalTools(Set cases) {
    cases["rulers"] = RulerCase::rulerCase();
    for (const char* id : {"pattern", "text", "shape"}) cases[id] = FillCase::fillCaseWithIdentifier(id);
    // "fill" is a second key for an existing case, not a case of its own: five keys are written
    // here for four objects, and the identifier of the case under "fill" still reads "pattern".
    cases["fill"] = cases["pattern"];
    return cases;
}

const std::map<std::string, uint64_t>& ToolCase::toolCaseOptions() {
    static const std::map<std::string, uint64_t> options{
        {"blending", ToolCaseBlending}, {"help", ToolCaseHelp}, {"settings", ToolCaseSettings}};
    return options;
}

std::shared_ptr<ToolCase> ToolCase::toolCaseWithIdentifier(const std::string& identifier, const Dictionary& list) {
    auto toolCase = std::make_shared<ToolCase>();
    toolCase->identifier_ = identifier;
    if (auto it = list.find("options"); it != list.end() && it->second.asArray())
        for (const Value& name : *it->second.asArray())
            if (const std::string* n = name.asString()) {
                // Names outside the table are skipped. The options "blending" and "settings"
                // together give 1 | 4 = 5.
                auto bit = toolCaseOptions().find(*n);
                if (bit != toolCaseOptions().end()) toolCase->options_ |= bit->second;
            }
    if (auto it = list.find("brushtips"); it != list.end() && it->second.asArray())
        for (const Value& element : *it->second.asArray())
            if (element.asDictionary())
                toolCase->elements_.push_back(ToolCaseElement::elementWithPropertyList(*element.asDictionary()));
    // Has to follow the loop that fills the elements, and needs the case to be held by a
    // shared_ptr already, as it calls shared_from_this.
    toolCase->prepareElements();
    auto sounds = list.find("sounds");
    toolCase->sounds_ = ToolCaseSounds::toolCaseSoundsWithPropertyList(sounds == list.end() ? nullptr : &sounds->second);
    return toolCase;
}

void ToolCase::prepareElements() {
    std::vector<std::shared_ptr<Tool>> defaults;
    for (const auto& element : elements()) {
        element->setToolCase(shared_from_this());
        auto tool = std::dynamic_pointer_cast<Tool>(element);
        const auto& types = Tool::types();
        if (tool && tool->isDefaultTool() && std::find(types.begin(), types.end(), tool->type()) != types.end())
            defaults.push_back(tool);
    }
    // Several marked defaults: the first one in the list wins.
    defaultTool_ = defaults.empty() ? nullptr : defaults.front();
}

std::shared_ptr<ToolCase> ToolCase::currentToolCase() const {
    const Set& set = currentToolCases();
    auto it = set.find(identifier_);
    return it == set.end() ? nullptr : it->second;
}

void ToolCase::setDefaultTool(const std::shared_ptr<Tool>& tool) { defaultTool_ = tool; }

void ToolCase::setCurrentTool(const std::shared_ptr<Tool>& tool) { currentTool_ = tool; }

// For "pen" this gives "toolbar.pen.off" when vertical and "toolbar.pen.off.ipad" otherwise, with
// ".skeuomorphic" added at the end if that preference is on.
std::string ToolCase::normalImageNameForVerticalDisplay(bool vertical) const {
    std::string name = "toolbar." + identifier_ + (vertical ? ".off" : ".off.ipad");
    auto skeuomorphic = Preference::preferenceWithIdentifier("skeuomorphic-design");
    if (skeuomorphic && skeuomorphic->value().boolValue()) name += ".skeuomorphic";
    return name;
}

std::string ToolCase::selectedImageNameForVerticalDisplay(bool vertical) const {
    std::string name = "toolbar." + identifier_ + (vertical ? ".on" : ".on.ipad");
    auto skeuomorphic = Preference::preferenceWithIdentifier("skeuomorphic-design");
    if (skeuomorphic && skeuomorphic->value().boolValue()) name += ".skeuomorphic";
    return name;
}

const std::vector<std::string>& ToolCase::notDrawingToolCaseIdentifiers() {
    static const std::vector<std::string> ids{"eraser", "rulers"};
    return ids;
}

// The same three names are written out in toolCasesByAppendingAdditionalTools and in
// setCurrentToolCaseIdentifier; a new fill case has to be added there too.
const std::vector<std::string>& ToolCase::fillCaseIdentifiers() {
    static const std::vector<std::string> ids{"pattern", "text", "shape"};
    return ids;
}

std::shared_ptr<ToolCase> ToolCase::fillCase() {
    auto it = currentToolCases().find("fill");
    return it == currentToolCases().end() ? nullptr : it->second;
}

void ToolCase::setFillCase(const std::shared_ptr<ToolCase>& fill) {
    if (!fill) return;
    auto& set = const_cast<Set&>(iPadToolCases());
    // Points "fill" at the set's own case of that identifier, not at the object passed in. An
    // identifier the set does not know leaves the fill as it was.
    if (set.count("fill") && set.count(fill->identifier())) set["fill"] = set[fill->identifier()];
}

std::string ToolCase::currentToolCaseIdentifier() { return state()->current; }
std::string ToolCase::previousToolCaseIdentifier() { return state()->previous; }

// No identifier means "pen", and "rulers" is ignored, so the selected tool stays. Going from "pen"
// to "eraser" makes the previous case "pen" and the current one "eraser", while the stored drawing
// case is left at "pen". Choosing the current case again keeps the previous one.
void ToolCase::setCurrentToolCaseIdentifier(const std::optional<std::string>& identifier) {
    const std::string id = identifier.value_or("pen");
    if (id == "rulers") return;
    ToolCaseState* s = state();
    if (id != s->current) {
        s->previous = s->current;
        s->current = id;
    }
    static const std::vector<std::string> notRemembered{"pattern", "text", "shape", "smudge", "cutter", "eraser", "fill"};
    if (std::find(notRemembered.begin(), notRemembered.end(), id) == notRemembered.end())
        platform::UserDefaults::standard().setObject(formattedKey(kCurrentDrawingToolCase), Value(id));
}

std::string ToolCase::currentDrawingToolCaseIdentifier() {
    // Independent of the current identifier in memory, which starts at "pen" whatever is stored.
    auto stored = platform::UserDefaults::standard().stringForKey(formattedKey(kCurrentDrawingToolCase));
    return stored.value_or("pen");
}

// ---- fill and ruler cases

FillCase::Maker& FillCase::maker() {
    static Maker made;
    return made;
}

std::shared_ptr<FillCase> FillCase::fillCaseWithIdentifier(const std::string& identifier) {
    if (maker())
        if (auto made = maker()(identifier)) return made;
    auto fill = std::make_shared<FillCase>();
    fill->identifier_ = identifier;
    // 5 is blending (1) plus settings (4); text and shape get blending alone.
    fill->options_ = identifier == "pattern" ? 5 : 1;
    fill->setupFillToolCase();
    fill->prepareElements();
    fill->sounds_.forwardFilePath = "brush_n8.aiff";
    return fill;
}

std::shared_ptr<RulerCase> RulerCase::rulerCase() {
    auto rulers = std::make_shared<RulerCase>();
    rulers->identifier_ = "rulers";
    return rulers;
}

}  // namespace lumigra
