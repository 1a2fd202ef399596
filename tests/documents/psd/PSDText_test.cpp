// The PSD importer's sentences through the app's translation: the PSD sources write
// English and take the chosen language from the translator the app installs.

#include "documents/psd/PSDDrawing.h"
#include "documents/psd/PSDTestSupport.h"
#include "documents/psd/PSDText.h"
#include "platform/foundation/Bundle.h"
#include "ui/foundation/Localization.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace lumigra {
namespace {

// With French chosen, what an import could not keep and why a file is refused read in
// French, the file's own names quoted as they are.
TEST(PSDImport, WithFrenchChosenWarningsAndRefusalsReadInFrench)
{
    platform::Bundle::setPreferredLanguages(std::vector<std::string>{"fr"});
    psdTranslator() = [](const std::string& key) { return localizedValue(key); };
    PSDWriter writer(4, 4);
    PSDLayerImage image{std::vector<uint8_t>(4 * 4 * 4, 200), 4, 4};
    ASSERT_TRUE(writer.addLayer(std::move(image), {.name = "Odd", .blendMode = 4}).written());
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(writer.createPSDData(bytes).written());
    const std::string key = "mul ";
    std::copy_n("fsub", 4, std::search(bytes.begin(), bytes.end(), key.begin(), key.end()));
    PSDReadResult read = readPSDData(bytes.data(), bytes.size());
    ASSERT_TRUE(read.document);
    PSDDrawing drawing = psdDrawingFromDocument(std::move(*read.document));
    ASSERT_EQ(drawing.warnings.size(), 1u);
    EXPECT_EQ(drawing.warnings[0], "Le calque \u201cOdd\u201d utilise le mode de fusion Soustraction, que Lumigra n\u2019a pas\u00a0: "
                                   "il est affich\u00e9 en Normal.");
    // A 16-bit file: the depth sits after the signature, version, reserved bytes,
    // channel count, height and width.
    bytes[22] = 0;
    bytes[23] = 16;
    PSDReadResult deep = readPSDData(bytes.data(), bytes.size());
    platform::Bundle::setPreferredLanguages(std::nullopt);
    psdTranslator() = nullptr;
    ASSERT_TRUE(deep.error);
    EXPECT_EQ(deep.error->reason, "Les fichiers PSD en 16 bits ne sont pas pris en charge, seulement en 8 bits");
}

}  // namespace
}  // namespace lumigra
