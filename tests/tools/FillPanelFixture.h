#pragma once

// A drawing on a real canvas screen with the fill tools installed and a fresh pattern
// store: the fill panel opened on a case, tool loads waited for, elements found in the
// panel's sections.

#include "ToolsTestSupport.h"
#include "canvas/support/CanvasScreenFixture.h"

#include "documents/Document.h"
#include "documents/model/PaperSettings.h"
#include "engine/sticker/CanvasSticker.h"
#include "engine/sticker/EngineSticker.h"
#include "tools/ToolPanels.h"
#include "tools/fill/FillPanels.h"
#include "tools/fill/FillToolPanelSection.h"
#include "tools/fill/FillToolPanelStatePattern.h"
#include "tools/fill/FillToolPanelViewController.h"
#include "tools/patterns/PatternPreviewManager.h"

#include <gtest/gtest.h>

namespace lumigra::testing {

class FillPanel : public CanvasScreenTest {
protected:
    void SetUp() override {
        CanvasScreenTest::SetUp();
        freshStore();
        installToolPanels();
        ToolCase::resetForTesting();
        FillToolPanelSection::forgetClosedSections();
        Document::setLastPaperSettings(PaperSettings::settingsWithSize(paperSize));
        showNewDrawing("Fill.lmz");
        document->undoManager().removeAllActions();
    }
    void TearDown() override {
        // Previews under way read pictures through Qt: they end before the test does.
        if (auto panel = screen ? presentedFillPanel(*screen) : nullptr)
            if (auto* state = dynamic_cast<FillToolPanelStatePattern*>(panel->state())) state->waitForPreviews();
        PatternPreviewManager::sharedManager().waitUntilIdle();
        CanvasScreenTest::TearDown();
        CoreDataManager::resetSharedManager();
        ToolCase::resetForTesting();
    }
    std::string paperSize = "64x48x240";  // set before SetUp for another paper
    std::shared_ptr<FillToolPanelViewController> openPanel(const std::string& fillCase) {
        presentFillPanel(screen, nullptr, fillCase);
        frames(20);
        return presentedFillPanel(*screen);
    }
    void waitForToolLoad() {
        auto loaded = std::make_shared<bool>(false);
        screen->tools().toolDidLoadObserver = [loaded] { *loaded = true; };
        pumpUntil([&] { frames(1); return *loaded; });
        screen->tools().toolDidLoadObserver = nullptr;
    }
    IndexPath pathOf(const FillToolPanelState& state, const std::function<bool(const ToolCaseElement&)>& match) {
        for (long s = 0; s < state.numberOfSections(); ++s)
            for (long i = 0; i < long(state.sections()[size_t(s)].dataSource().size()); ++i)
                if (match(*state.sections()[size_t(s)].dataSource()[size_t(i)])) return {s, i};
        ADD_FAILURE() << "no such element";
        return {};
    }
    std::optional<float> stickerWidth() {
        std::optional<float> w;
        screen->synchronizeBlock([&] {
            if (const EngineSticker* s = canvasGetSticker(canvas())) w = s->sizeW;
        });
        return w;
    }
};

}  // namespace lumigra::testing
