#pragma once

// The tools the user draws and fills with. A tool case groups the tools of one kind
// with its option bits, its pair of stroke sounds and its default and current tools.
// The cases come once per process from the built-in "assets/tools~regular.plist",
// completed by the ruler case and the fill cases; one set serves every display.

#include "platform/foundation/Value.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumigra {

class ToolCase;

class ToolCaseElement {
public:
    virtual ~ToolCaseElement() = default;
    static std::shared_ptr<ToolCaseElement> elementWithPropertyList(const platform::Dictionary& list);

    const std::string& type() const { return type_; }
    // The case of the same identifier in the current display's set.
    std::shared_ptr<ToolCase> toolCase() const;
    void setToolCase(const std::shared_ptr<ToolCase>& owner) { toolCase_ = owner; }

    virtual void parsePropertyList(const platform::Dictionary& list);
    virtual bool isEqual(const ToolCaseElement& other) const { return this == &other; }

protected:
    std::string type_;
    std::weak_ptr<ToolCase> toolCase_;
};

class Tool : public ToolCaseElement {
public:
    static const std::vector<std::string>& types();
    bool isDefaultTool() const { return defaultTool_; }
    bool isIPhone() const { return iPhone_; }
    void parsePropertyList(const platform::Dictionary& list) override;
    // Handed to the engine as a preset.
    virtual bool isLoadable() const { return false; }
    // Drawing taken over by the tool (patterns with gradients); base tools never do.
    virtual bool shouldOverrideDraw(float x, float y, float* opacity, int32_t* mode) { return false; }
    virtual void overrideDraw(float x, float y) {}

protected:
    bool defaultTool_ = false;
    bool iPhone_ = true;
};

// A tool backed by an engine preset file; its path is its identity.
class BasicTool : public Tool {
public:
    const std::string& path() const { return path_; }
    const std::string& imageName() const { return imageName_; }
    void parsePropertyList(const platform::Dictionary& list) override;
    bool isLoadable() const override { return true; }
    bool isEqual(const ToolCaseElement& other) const override;
    std::size_t hash() const { return std::hash<std::string>{}(path_); }
    // Tip image names: "<image>.off" / "<image>.on", or the missing-tip images.
    std::string normalImageName() const { return imageName_.empty() ? "tip.missing.off" : imageName_ + ".off"; }
    std::string selectedImageName() const { return imageName_.empty() ? "tip.missing.on" : imageName_ + ".on"; }

private:
    std::string path_;
    std::string imageName_;
};

struct ToolCaseSounds {
    std::optional<std::string> forwardFilePath, backwardFilePath;
    static ToolCaseSounds toolCaseSoundsWithPropertyList(const platform::Value* list);
};

enum ToolCaseOption : uint64_t { ToolCaseBlending = 1, ToolCaseHelp = 2, ToolCaseSettings = 4 };

class ToolCase : public std::enable_shared_from_this<ToolCase> {
public:
    using Set = std::map<std::string, std::shared_ptr<ToolCase>>;
    virtual ~ToolCase() = default;

    // The set, built on first use from "assets/tools~regular"; empty when the list is
    // missing or unreadable.
    static const Set& iPadToolCases();
    static const Set& iPhoneToolCases() { return iPadToolCases(); }
    static const Set& currentToolCases() { return iPadToolCases(); }
    static Set toolsWithConfiguration(const std::string& configuration);
    static Set toolCasesWithContentOfFile(const std::string& resource);
    static Set toolCasesByAppendingAdditionalTools(Set cases);
    static std::shared_ptr<ToolCase> toolCaseWithIdentifier(const std::string& identifier,
                                                            const platform::Dictionary& list);
    static const std::map<std::string, uint64_t>& toolCaseOptions();
    static const std::vector<std::string>& notDrawingToolCaseIdentifiers();
    static const std::vector<std::string>& fillCaseIdentifiers();
    static std::shared_ptr<ToolCase> fillCase();
    static void setFillCase(const std::shared_ptr<ToolCase>& fillCase);
    static std::string currentToolCaseIdentifier();
    static std::string previousToolCaseIdentifier();
    static void setCurrentToolCaseIdentifier(const std::optional<std::string>& identifier);
    static std::string currentDrawingToolCaseIdentifier();
    // Tests: forget the built set and the in-memory identifiers.
    static void resetForTesting();

    const std::string& identifier() const { return identifier_; }
    virtual const std::vector<std::shared_ptr<ToolCaseElement>>& elements() const { return elements_; }
    uint64_t options() const { return options_; }
    const ToolCaseSounds& sounds() const { return sounds_; }
    const std::shared_ptr<Tool>& defaultTool() const { return defaultTool_; }
    void setDefaultTool(const std::shared_ptr<Tool>& tool);
    virtual std::shared_ptr<Tool> currentTool() const { return currentTool_; }
    virtual void setCurrentTool(const std::shared_ptr<Tool>& tool);
    // The tool to use: the current one, else the default.
    std::shared_ptr<Tool> tool() const { return currentTool() ? currentTool() : defaultTool_; }
    virtual std::optional<std::string> groupIdentifier() const { return std::nullopt; }
    std::shared_ptr<ToolCase> currentToolCase() const;
    std::shared_ptr<ToolCase> otherToolCase() const { return currentToolCase(); }
    bool isDrawingToolCase() const { return identifier_ != "eraser" && identifier_ != "rulers"; }
    std::string normalImageNameForVerticalDisplay(bool vertical) const;
    std::string selectedImageNameForVerticalDisplay(bool vertical) const;
    void prepareElements();

protected:
    std::string identifier_;
    std::vector<std::shared_ptr<ToolCaseElement>> elements_;
    uint64_t options_ = 0;
    ToolCaseSounds sounds_;
    std::shared_ptr<Tool> defaultTool_;
    std::shared_ptr<Tool> currentTool_;
};

// Patterns, texts and shapes: their elements come from their own lists (not built yet).
class FillCase : public ToolCase {
public:
    static std::shared_ptr<FillCase> fillCaseWithIdentifier(const std::string& identifier);
    // The pattern, text and shape cases are classes of the tool panels, above the canvas:
    // the app installs their maker before the set is first built. Without one (or when it
    // answers none) a plain fill case stands in.
    using Maker = std::function<std::shared_ptr<FillCase>(const std::string& identifier)>;
    static Maker& maker();
    std::optional<std::string> groupIdentifier() const override { return "fill"; }
    virtual void setupFillToolCase() {}
};

// The rulers: no elements, no tools; holds the current ruler's identifier.
class RulerCase : public ToolCase {
public:
    static std::shared_ptr<RulerCase> rulerCase();
    std::shared_ptr<Tool> currentTool() const override { return nullptr; }
    void setCurrentTool(const std::shared_ptr<Tool>&) override {}
    std::optional<std::string> currentRuler;
};

}  // namespace lumigra
