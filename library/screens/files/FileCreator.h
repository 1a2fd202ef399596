#pragma once

// The binding of the new-drawing tile: its content as the view (pressed, it sinks five
// points) and the paper picture as the image view, which shows the next drawing's paper
// as its drawable.

#include "ui/controls/Highlightable.h"

namespace lumigra::library {

class FileCreator : public Highlightable {
public:
    static std::shared_ptr<FileCreator> fileCreator() { return binding<FileCreator>(); }

protected:
    FileCreator() = default;
    friend class lumigra::Highlightable;
};

}  // namespace lumigra::library
