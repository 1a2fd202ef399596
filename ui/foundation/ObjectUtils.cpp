/*
 * Makes the exception that names an abstract class and its missing method; the raising function
 * throws exactly what the building one returns, so their texts agree.
 */
#include "ui/foundation/ObjectUtils.h"

namespace lumigra {

platform::Exception methodNotImplementedException(const std::string& className, const std::string& method) {
    return platform::Exception("Method Not Implemented",
                               className + " is an abstract class and method '" + method + "' should be overriden.");
}

void raiseMethodNotImplemented(const std::string& className, const std::string& method) {
    throw methodNotImplementedException(className, method);
}

}  // namespace lumigra
