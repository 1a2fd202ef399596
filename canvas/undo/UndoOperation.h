#pragma once

// One engine undo command held on the document's undo manager. The engine hands over
// the command's argument with the function that performs it and the one that frees it;
// the operation owns the argument from then on and frees it exactly once, when the
// operation goes, whether it was ever performed or not.

#include <memory>
#include <string>

struct EngineCanvas;

namespace lumigra {

class UndoOperation {
public:
    using Function = void (*)(void* argument);

    static std::shared_ptr<UndoOperation> operationWithFunction(Function perform, Function deallocator, void* argument,
                                                                std::string name);
    ~UndoOperation();
    UndoOperation(const UndoOperation&) = delete;
    UndoOperation& operator=(const UndoOperation&) = delete;

    // Stores the canvas in the argument's first word (the canvas the command acts on
    // is the one alive now, not the one it was registered on), then performs.
    void performOnCanvas(EngineCanvas* canvas);
    const std::string& name() const { return name_; }

private:
    UndoOperation(Function perform, Function deallocator, void* argument, std::string name);
    Function perform_;
    Function deallocator_;
    void* argument_;
    std::string name_;
};

// Writes the canvas into the first word of an undo command's argument.
void undoSetCanvas(void* argument, EngineCanvas* canvas);

}  // namespace lumigra
