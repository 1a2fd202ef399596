/*
 * Locates the graphics resources by asking the main bundle for its path.
 */
#include "platform/graphics/ResourceRoot.h"

#include "platform/foundation/Bundle.h"

namespace lumigra::platform {

std::filesystem::path graphicsResourceRoot() { return Bundle::main().path(); }

}  // namespace lumigra::platform
