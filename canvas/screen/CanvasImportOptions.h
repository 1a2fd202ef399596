#pragma once

// The drawing screen's "Import" option panel: a picture from the pictures folder
// ("Photo"), an image or PSD file from anywhere ("Files"), and the pasteboard's picture
// ("Paste", only while it holds one). A picker opens once the panel has gone, so the two
// never stand on screen together. A desktop has no camera to offer as a source.

#include <memory>

namespace lumigra {

class CanvasViewController;
class OptionPanelViewController;

class CanvasImportOptions {
public:
    static std::shared_ptr<OptionPanelViewController> panel(CanvasViewController& screen);
};

}  // namespace lumigra
