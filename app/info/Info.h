#pragma once

// The rows of the info screen, read from the built-in list "Info~basics". A row's
// "type" picks its kind and is also the look of its cell: "subpanel" (opens the general
// or the stylus settings), "switch" (a preference the cloud settings change), "link"
// (a web page, with the app's language added when asked), "action" (credits, review,
// the help reset) and "social" (the project's site and mail). Rows marked "debug" exist
// only in debug builds; rows with "iphone" NO are left out of the phone-like layout.

#include "platform/foundation/Value.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumigra {

class Preference;

class Info {
public:
    virtual ~Info() = default;
    // A row of the class its "type" names (a plain row for an unknown type).
    static std::shared_ptr<Info> infoWithPropertyList(const platform::Dictionary& list);
    // The shown rows of the list, in its order, read once.
    static const std::vector<std::shared_ptr<Info>>& allInfo();
    static void reloadForTesting();

    std::string type;
    std::optional<std::string> title;
    double height = 0;
    bool isDebug = false;
    bool isIPhone = true;

protected:
    virtual void parsePropertyList(const platform::Dictionary& list);
};

class SubpanelInfo : public Info {
public:
    std::string subpanel;  // "preferences" or "stylus"

protected:
    void parsePropertyList(const platform::Dictionary& list) override;
};

class SwitchInfo : public Info {
public:
    std::shared_ptr<Preference> preference;  // none when the list names an unknown one
    std::optional<std::string> activeImage;

protected:
    void parsePropertyList(const platform::Dictionary& list) override;
};

class LinkInfo : public Info {
public:
    std::optional<std::string> subtitle, link;
    bool localized = false;
    // The address; a localized one has its query replaced by the app's language
    // ("l=fr", "l=zh-Hans", "l=zh-Hant", else "l=en"). Nothing when it does not parse.
    std::optional<std::string> URL() const;

protected:
    void parsePropertyList(const platform::Dictionary& list) override;
};

class ActionInfo : public Info {
public:
    std::string action;  // "team", "rate", "debug-reset-help"
    std::optional<std::string> imageName;

protected:
    void parsePropertyList(const platform::Dictionary& list) override;
};

class SocialInfo : public Info {
public:
    std::optional<std::string> websiteURL, facebookURL, instagramURL;
    // The mail address: the text of the "email" key with each "${key}" replaced by the
    // bundle's information entry of that key, percent-encoded.
    std::optional<std::string> emailURL;

protected:
    void parsePropertyList(const platform::Dictionary& list) override;
};

}  // namespace lumigra
