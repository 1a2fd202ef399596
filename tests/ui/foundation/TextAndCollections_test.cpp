/*
 * Tests collection helpers, templates filled from key paths, notifications that carry a source
 * identifier, and the text forms of paths, digests and index paths. The template tests define two
 * small key-value classes, one holding the other, so that a path such as folder.title has to pass
 * through both. The string provider and the notification center are shared by the whole process,
 * so the tests set or observe them before use.
 */
#include "platform/foundation/NotificationCenter.h"
#include "ui/foundation/CollectionUtils.h"
#include "ui/foundation/Localization.h"
#include "ui/foundation/StringUtils.h"

#include <gtest/gtest.h>

#include <cctype>

using namespace lumigra;
using platform::Array;
using platform::Dictionary;
using platform::Value;

TEST(Collections, MapKeepsPlacesCompactMapDropsThemAndFlatMapFlattens) {
    std::vector<int> items{1, 2, 3};
    // Doubling as a filter, the lambda gives nullopt for 2: map keeps an empty place there, while
    // compactMap closes the gap.
    auto mapped = map(items, [](int v) { return v == 2 ? std::nullopt : std::optional<int>(v * 10); });
    EXPECT_EQ(mapped, (std::vector<std::optional<int>>{10, std::nullopt, 30}));
    auto compact = compactMap(items, [](int v) { return v == 2 ? std::nullopt : std::optional<int>(v * 10); });
    EXPECT_EQ(compact, (std::vector<int>{10, 30}));
    EXPECT_EQ(filter(items, [](int v) { return v != 2; }), (std::vector<int>{1, 3}));
    // The remainders are 1, 0, 1; the second 1 is dropped and first-seen order is kept.
    EXPECT_EQ(uniqueMap(items, [](int v) { return std::optional<int>(v % 2); }), (std::vector<int>{1, 0}));

    Array nested{1, Array{2}, Array{Array{3}}, Dictionary{{"k", 4}}};
    // Nested arrays are opened up to their elements and a dictionary contributes its value, so no
    // container is left in the result.
    EXPECT_EQ(flatMap(nested, [](const Value& v) { return v; }), (Array{1, 2, 3, 4}));
    Dictionary dict{{"a", Array{1, 2}}, {"b", 3}, {"c", Value()}};
    // The array under "a" is spliced in, and the null value under "c" disappears.
    EXPECT_EQ(flatMap(dict, [](const std::string&, const Value& v) { return v; }), (Array{1, 2, 3}));
    EXPECT_EQ(compactMapValues(std::map<std::string, int>{{"a", 1}, {"b", 2}},
                               [](int v) { return v > 1 ? std::optional<int>(v) : std::nullopt; }),
              (std::map<std::string, int>{{"b", 2}}));
}

TEST(Collections, UniquenessAndDifference) {
    // Zero means equal. Only the first letters are compared, which is enough for these one-letter
    // strings.
    auto caseless = [](const std::string& a, const std::string& b) {
        return std::tolower(a[0]) - std::tolower(b[0]);
    };
    // The first of each group wins, so "a" beats "A" and "B" beats "b".
    EXPECT_EQ(filteredUsingUniquenessComparator(std::vector<std::string>{"a", "B", "A", "b"}, caseless),
              (std::vector<std::string>{"a", "B"}));

    // The same object twice at the head of its group stays in both places.
    auto shared = std::make_shared<std::string>("x");
    auto other = std::make_shared<std::string>("X");
    std::vector<std::shared_ptr<std::string>> objects{shared, other, shared};
    filterUsingUniquenessComparator(objects, [&](const auto& a, const auto& b) { return caseless(*a, *b); });
    // "X" equals "x" to the comparator but is another object, so it goes. The third entry is the
    // very pointer that heads the group, so it stays.
    EXPECT_EQ(objects, (std::vector<std::shared_ptr<std::string>>{shared, shared}));

    // The result holds positions in the first list whose elements the second lacks: "a" at 0 and
    // "c" at 2.
    EXPECT_EQ(indexesOfDifference(std::vector<std::string>{"a", "b", "c"}, std::vector<std::string>{"b"}),
              (std::set<std::size_t>{0, 2}));
}

namespace {
struct Folder : KeyValueCoding {
    std::string title;
    KeyValue valueForKey(const std::string& key) const override {
        return key == "title" ? KeyValue(title) : KeyValue();
    }
};
struct Screen : KeyValueCoding {
    std::shared_ptr<Folder> folder;
    KeyValue valueForKey(const std::string& key) const override {
        // Returning the folder as a KeyValueCoding lets a path continue into it. An unset folder
        // falls through to the empty value, which is printed as "(null)".
        if (key == "folder" && folder) return std::shared_ptr<const KeyValueCoding>(folder);
        if (key == "name") return std::string("Library");
        return {};
    }
};
}  // namespace

TEST(Strings, TokensAreFilledFromKeyPaths) {
    // The whole template is the lookup key, tokens included, so translation comes before the
    // tokens are filled. Other keys come back unchanged.
    setLocalizedStringProvider([](const std::string& key) { return key == "Open ${folder.title}?" ? "Ouvrir ${folder.title} ?" : key; });
    Screen screen;
    EXPECT_EQ(tokenizedString("Open ${folder.title}?", &screen), "Ouvrir (null) ?");
    screen.folder = std::make_shared<Folder>();
    screen.folder->title = "Sketches";
    EXPECT_EQ(tokenizedString("Open ${folder.title}?", &screen), "Ouvrir Sketches ?");
    EXPECT_EQ(tokenizedString("${name}${folder.title}", &screen), "LibrarySketches");
    EXPECT_EQ(tokenizedString("No tokens", &screen), "No tokens");
    // "name" yields a plain string, which has no keys to follow, so the rest of the path finds
    // nothing.
    EXPECT_EQ(tokenizedString("${name.more}", &screen), "(null)");
    EXPECT_EQ(tokenizedString("${name}", nullptr), "(null)");
    // The provider stays set until replaced, so it is cleared for the tests that follow.
    setLocalizedStringProvider(nullptr);
}

TEST(Strings, PostingWithASourceIdentifier) {
    std::vector<platform::Notification> seen;
    // With a null object as filter, posts with a sender and posts without one both arrive.
    auto o = platform::NotificationCenter::defaultCenter().addObserver("FolderUpdated", nullptr,
                                                                        [&](const auto& n) { seen.push_back(n); });
    int sender = 0;
    postWithObject("FolderUpdated", &sender, {{"extra", 1}}, "");
    postWithObject("FolderUpdated", &sender, {{"extra", 1}}, "sidebar");
    // An identifier already in the user info wins over the argument.
    postWithObject("FolderUpdated", &sender, {{kSourceIdentifierKey, std::string("override")}}, "sidebar");
    postWithSourceIdentifier("FolderUpdated", "files");
    // Asserted, because the checks below index into the list.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_TRUE(seen[0].userInfo.empty());  // no identifier: the extra entries are dropped too
    EXPECT_EQ(*seen[1].info<std::string>(kSourceIdentifierKey), "sidebar");
    EXPECT_EQ(*seen[1].info<int>("extra"), 1);
    EXPECT_EQ(seen[1].object, &sender);
    EXPECT_EQ(*seen[2].info<std::string>(kSourceIdentifierKey), "override");
    EXPECT_EQ(seen[3].object, nullptr);
    EXPECT_EQ(*seen[3].info<std::string>(kSourceIdentifierKey), "files");
}

TEST(Strings, PlaceholderNamesDigestsAndIndexPathKeys) {
    struct Case { std::string path, ubiquitous, synced, extension; bool placeholder; };
    // A placeholder wraps the file name in a leading dot and ".icloud" and leaves the folder
    // alone. Both conversions accept either form: "dir/.a.lmt.icloud" is not wrapped again, and
    // its extension is "lmt", not "icloud".
    const Case cases[] = {
        {"dir/a.lmt", "dir/.a.lmt.icloud", "dir/a.lmt", "lmt", false},
        {"dir/.a.lmt.icloud", "dir/.a.lmt.icloud", "dir/a.lmt", "lmt", true},
        {"a.lmt", ".a.lmt.icloud", "a.lmt", "lmt", false},
        {"/x/y/photo.PNG", "/x/y/.photo.PNG.icloud", "/x/y/photo.PNG", "PNG", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ubiquitousPath(c.path), c.ubiquitous) << c.path;
        EXPECT_EQ(syncPath(c.path), c.synced) << c.path;
        EXPECT_EQ(syncPathExtension(c.path), c.extension) << c.path;
        EXPECT_EQ(isUbiquitous(c.path), c.placeholder) << c.path;
    }
    // Digests are compared as text, so the hex digits must be upper case.
    EXPECT_EQ(sha1("abc"), "A9993E364706816ABA3E25717850C26C9CD0D89D");
    EXPECT_EQ(sha1(""), "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709");
    EXPECT_EQ(indexPathKey({}), "[]");
    EXPECT_EQ(indexPathKey({5}), "[5]");
    // The separator keeps {0, 12} apart from {0, 1, 2}, which gives "[0;1;2]".
    EXPECT_EQ(indexPathKey({0, 12}), "[0;12]");
}
