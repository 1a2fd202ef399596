/*
 * Copies and frees C strings, and splits one by writing terminators into a single copy whose
 * pieces are listed by address.
 */
#include "engine/containers/EngineStrings.h"

#include <cstdlib>
#include <cstring>

char* stringDuplicate(const char* string) { return string ? strdup(string) : nullptr; }

void memoryFree(void* block) { std::free(block); }

EngineList* stringSplit(const char* string, char separator) {
    char* copy = stringDuplicate(string);
    EngineList* parts = listCreate();
    listAppend(parts, engineWord(copy));
    for (char* cursor = copy; *cursor; ++cursor) {
        if (*cursor != separator) continue;
        *cursor = '\0';
        // Each piece starts just past its separator: "a,,b" gives "a", "" and "b".
        listAppend(parts, engineWord(cursor + 1));
    }
    return parts;
}

void stringSplitFree(EngineList* parts) {
    if (!parts) return;
    memoryFree(enginePointer<char>(listFirstValue(parts)));
    listFree(parts);
}
