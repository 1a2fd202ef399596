/*
 * Names the values kept in the user defaults and declares the function that turns such a name into
 * the full stored key. The constants are bare keys without the suite name, so pass one through
 * formattedKey before reading or writing with it.
 */
#pragma once

// Every value the app keeps in the standard user defaults is stored under the suite
// name, a colon and its key: "com.nimbrel.lumigra:last-opened-folder".

#include <string>

namespace lumigra {

std::string formattedKey(const std::string& key);

namespace defaults_keys {
// These strings are part of the stored format: after a change to one, a value saved under the old
// key is no longer found.
constexpr const char* kLastOpenedFolder = "last-opened-folder";
constexpr const char* kLastFocusedFolder = "last-focused-folder";
constexpr const char* kLastOpenedDocument = "last-opened-document";
constexpr const char* kLastWorkingDocument = "last-working-document";
constexpr const char* kLastWorkingDocumentBookmarkData = "last-working-document-bookmark-data";
constexpr const char* kCurrentDrawingToolCase = "current-drawing-tool-case";
constexpr const char* kToolsColors = "tools-colors";
constexpr const char* kFillToolPanelClosedSections = "fill-tool-panel-closed-sections";
constexpr const char* kSidebarExpandedSections = "sidebar-expanded-sections";
constexpr const char* kLastColors = "last-colors";
constexpr const char* kLastColor0 = "last-color0";
constexpr const char* kLastColor1 = "last-color1";
constexpr const char* kLastPaperSettingsSize = "last-paper-settings-size";
constexpr const char* kLastPaperSettingsColor = "last-paper-settings-color";
constexpr const char* kLastPaperSettingsGrain = "last-paper-settings-grain";
constexpr const char* kLastToolSettingsTab = "last-tool-settings-tab";
constexpr const char* kStartMessageIndex = "start-message-index";
constexpr const char* kReviewInfo = "review-info";
// Holds a Cocoa-style %@ placeholder to be replaced before use; printf-style functions do not
// understand it.
constexpr const char* kHighlightFormat = "highlight-%@";
constexpr const char* kStorageMetric = "storage-metric";
constexpr const char* kCloudSyncInfo = "cloud-sync-info";
}  // namespace defaults_keys

}  // namespace lumigra
