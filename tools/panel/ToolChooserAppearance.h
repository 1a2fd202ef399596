#pragma once

// Whether the panel of a case's tools opens by itself when the tool bar slides back on
// screen: the answer of the panel that case has (the fill group's panel never does, a
// drawing case's tool panel does beside the tool bar). The ruler button opens no panel.

#include <string>

namespace lumigra {

bool identifierShouldBePresentedOnToolCaseChooserAppearing(const std::string& identifier);

}  // namespace lumigra
