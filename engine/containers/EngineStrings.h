#pragma once

#include "engine/containers/EngineList.h"

// A newly allocated copy of a string (free it with memoryFree); none for none.
char* stringDuplicate(const char* string);
void memoryFree(void* block);

// Splits one copy of the string at every separator. The list's first element owns the
// copy: free the result with stringSplitFree. Consecutive separators give empty
// elements; an empty string gives one empty element. The string must not be none.
EngineList* stringSplit(const char* string, char separator);
void stringSplitFree(EngineList* parts);
