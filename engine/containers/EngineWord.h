#pragma once

#include <cstdint>

// The engine's containers hold untyped word-sized values: pointers or small integers.
// They never free what they hold, only their own bookkeeping.
using EngineWord = std::uintptr_t;

template <typename T>
inline EngineWord engineWord(T* pointer) { return reinterpret_cast<EngineWord>(pointer); }

template <typename T>
inline T* enginePointer(EngineWord word) { return reinterpret_cast<T*>(word); }
