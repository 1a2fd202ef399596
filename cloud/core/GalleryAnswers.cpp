/*
 * Parses the bodies of the gallery's answers into fetch results, query pages and records, leaving
 * records and cursors to the decoders of CloudJson. Readers of results go through parseAnswer,
 * which throws unless the body is a JSON object. The two that pick out a single string are lenient
 * and give an empty result instead, so they can be used on error bodies of any form.
 */
#include "cloud/core/GalleryAnswers.h"

#include "cloud/core/BoundedJson.h"

namespace lumigra::cloud {

using nlohmann::json;

namespace {

json parseAnswer(std::string_view body) {
    json answer = parseBoundedJson(body);
    if (answer.is_discarded()) throw CloudJsonError("the answer is not JSON, or nests too deeply");
    if (!answer.is_object()) throw CloudJsonError("the answer is not an object");
    return answer;
}

// The pointer leads into `object`, so callers keep the parsed answer in a local while they use it.
// A member holding null is found, not reported as absent.
const json* memberOf(const json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

}  // namespace

std::string errorMessageOfAnswer(std::string_view body) { return stringMemberOfAnswer(body, "error").value_or(""); }

std::optional<std::string> stringMemberOfAnswer(std::string_view body, const char* key) {
    // Skips parseAnswer on purpose of leniency: a body that is not JSON, such as an HTML error
    // page, parses to a discarded value, which memberOf answers with nullptr.
    const json answer = parseBoundedJson(body);
    const json* member = memberOf(answer, key);
    if (!member || !member->is_string()) return std::nullopt;
    return member->get<std::string>();
}

std::vector<FetchResult> fetchResultsFromAnswer(std::string_view body, const std::vector<RecordID>& ids) {
    const json answer = parseAnswer(body);
    const json* list = memberOf(answer, "results");
    // Results are paired with ids by position, so a list of another length cannot be matched and
    // the whole answer is refused.
    if (!list || !list->is_array() || list->size() != ids.size()) throw CloudJsonError("results do not match the ids");
    std::vector<FetchResult> results;
    results.reserve(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const json& item = (*list)[i];
        if (!item.is_object()) throw CloudJsonError("a result is not an object");
        FetchResult result{ids[i], {}, {}};
        // A record takes precedence over a status in the same item. One malformed record throws
        // and discards the entire answer, including the items already read.
        if (const json* record = memberOf(item, "record")) {
            result.record = recordFromJson(*record);
        } else {
            // An item with neither a record nor a status counts as not found.
            int status = 404;
            if (const json* given = memberOf(item, "status")) {
                // The range is tested on 64 bits before narrowing to int: 4294967700 would
                // otherwise shrink to 404 on a 32-bit int. The type test comes first, so get never
                // meets a non-number.
                if (!given->is_number_integer() || given->get<std::int64_t>() < 100 || given->get<std::int64_t>() > 599)
                    throw CloudJsonError("a result's status is not an HTTP status");
                status = int(given->get<std::int64_t>());
            }
            std::string message = "The gallery refused the request";
            if (const json* error = memberOf(item, "error"); error && error->is_string()) message = error->get<std::string>();
            result.error = CloudError{errorCodeForStatus(status), std::move(message)};
        }
        results.push_back(std::move(result));
    }
    return results;
}

QueryPage queryPageFromAnswer(std::string_view body) {
    const json answer = parseAnswer(body);
    const json* records = memberOf(answer, "records");
    if (!records || !records->is_array()) throw CloudJsonError("records is not an array");
    QueryPage page;
    page.records.reserve(records->size());
    for (const json& record : *records) page.records.push_back(recordFromJson(record));
    // A null or other non-string cursor reads as the last page. A string that does not decode
    // throws, and the page's records are lost with it.
    if (const json* cursor = memberOf(answer, "cursor"); cursor && cursor->is_string())
        page.next = cursorFromText(cursor->get<std::string>());
    return page;
}

std::optional<CloudRecord> recordOfAnswer(std::string_view body) {
    const json answer = parseAnswer(body);
    const json* record = memberOf(answer, "record");
    // Only an absent member gives nullopt; a "record" that is null or malformed throws in
    // recordFromJson.
    if (!record) return std::nullopt;
    return recordFromJson(*record);
}

}  // namespace lumigra::cloud
