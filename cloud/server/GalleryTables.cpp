/*
 * Ties the record types and fields that clients name to PostgreSQL tables, columns and SQL
 * expressions, and says which queries may be run over them. A caller finds a table with tableFor,
 * then its columns through TableMap::column; castParameter writes the placeholder for a value
 * bound to such a column. unindexedPart works from a list of its own, so a field added to the
 * table maps stays refused as a filter or sort on the types listed there until it is added to that
 * list too.
 */
#include "cloud/server/GalleryTables.h"

#include "cloud/core/RecordSchema.h"

#include <algorithm>

namespace lumigra::gallery {

using enum cloud::FieldType;

const ColumnMap* TableMap::column(std::string_view field) const {
    // Answered ahead of the table's own columns, so any mapped table whose creation date is asked
    // for needs a creation_date column.
    static const ColumnMap creation{cloud::kCreationDateField, "creation_date", Date};
    if (field == cloud::kCreationDateField) return &creation;
    for (const auto& c : columns)
        if (c.field == field) return &c;
    return nullptr;
}

const TableMap* tableFor(std::string_view recordType) {
    // Built once and never changed, so the pointers handed out stay valid until the program ends.
    // An image's voteCount adds the change lines not yet folded to the stored counter: 10 stored
    // with lines +1, +1 and -1 reads as 11. Without the coalesce, an image with no lines would
    // read as null.
    static const std::vector<TableMap> tables = {
        {"Images", "images",
         {{"thumbnail", "thumbnail", Asset}, {"preview", "preview", Asset}, {"voteCount",
           "(vote_count + coalesce((SELECT sum(c.change) FROM vote_count_changes c WHERE c.image_name = images.name), 0))::bigint",
           Integer, "vote_count"},
          {"user", "user_name", Reference}, {"name", "author_name", String}, {"title", "title", String},
          {"createdAt", "created_at", Date}, {"reported", "reported", Integer}, {"hidden", "hidden", Integer},
          {"featured", "featured", Integer}, {"inspiring", "inspiring", Integer}}},
        {"Users", "users",
         {{"likeCount", "user_like_count(users.name)", Integer}, {"voteCount", "vote_count", Integer}, {"postCount", "post_count", Integer},
          {"name", "display_name", String}}},
        {"Votes", "votes", {{"image", "image_name", Reference}, {"user", "user_name", Reference}, {"createdAt", "created_at", Date}}},
        {"Report", "reports",
         {{"Reporter", "reporter_name", Reference}, {"Image", "image_name", Reference}, {"Reason", "reason", String}}},
        {"Activity", "activities",
         {{"availability", "availability", String}, {"media", "media", Reference}, {"thumbnailMedia", "thumbnail_media", Reference},
          {"title", "title", String}, {"author", "author", String}, {"link", "link", String}}},
        {"ActivityMedia", "activity_media", {{"iPad", "ipad", Asset}, {"iPhone", "iphone", Asset}}},
        {"TutorialVideo", "tutorial_videos", {{"identifier", "identifier", String}, {"videoFile", "video_file", Asset}}},
        {"Configuration", "configuration",
         {{"popularVotes", "popular_votes", Integer}, {"reportThreshold", "report_threshold", Integer}}},
    };
    for (const auto& t : tables)
        if (t.recordType == recordType) return &t;
    return nullptr;
}

// Answers an empty string when nothing is refused, otherwise a message naming the first part that
// is. A type absent from the list passes, even one tableFor does not know.
std::string unindexedPart(const cloud::CloudQuery& query) {
    struct Offered {
        std::string_view recordType;
        std::vector<std::string_view> filters, sorts;
    };
    // The tables the administrator alone fills (activities, videos, configuration) are
    // small, and any query of them is cheap.
    static const std::vector<Offered> offered = {
        {"Images", {"user", "createdAt", "reported", "hidden", "featured", "inspiring", "voteCount"}, {"createdAt"}},
        {"Users", {}, {}},
        {"Votes", {"user", "image", "createdAt"}, {"createdAt"}},
        {"Report", {}, {}},
    };
    // An empty list refuses every field: Users and Report pass only with no condition and no sort.
    // Images can be filtered by voteCount, but sorting by it answers "Images cannot be sorted by
    // voteCount".
    for (const auto& o : offered) {
        if (o.recordType != query.recordType) continue;
        for (const auto& c : query.conditions)
            if (std::find(o.filters.begin(), o.filters.end(), c.field) == o.filters.end())
                return std::string(o.recordType) + " cannot be filtered by " + c.field;
        if (query.sort.size() > 1) return std::string(o.recordType) + " are sorted by one field only";
        for (const auto& k : query.sort)
            if (std::find(o.sorts.begin(), o.sorts.end(), k.field) == o.sorts.end())
                return std::string(o.recordType) + " cannot be sorted by " + k.field;
    }
    return {};
}

// PostgreSQL numbers parameters from 1, so index 3 with Date gives "$3::bigint": dates are bound
// as whole numbers. References and assets fall to text with the strings.
std::string castParameter(int index, cloud::FieldType type) {
    std::string p = "$" + std::to_string(index);
    switch (type) {
    case Integer:
    case Date: return p + "::bigint";
    case Double: return p + "::double precision";
    default: return p + "::text";
    }
}

}  // namespace lumigra::gallery
