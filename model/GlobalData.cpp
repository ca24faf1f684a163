/*
 * Owns the memory image through six global pointers. ConstructGlobalData builds the three
 * templates from their template files and then the three program arrays. DestroyGlobalData tears
 * everything down in reverse and resets each pointer to null, so it can run on an empty or partly
 * built image.
 */
#include "model/GlobalData.h"

#include <new>

RavadESound* InitSound = nullptr;
RavadEMulti* InitMulti = nullptr;
RavadEDrums* InitDrums = nullptr;
RavadESound* Sounds = nullptr;
RavadEMulti* Multis = nullptr;
RavadEDrums* DrumMaps = nullptr;

namespace {

// Elements are built one by one in index order into storage taken once, so that each opens its
// template file in turn and none ever moves.
template <typename T>
T* ConstructArray(int count) {
    T* items = static_cast<T*>(::operator new(sizeof(T) * static_cast<size_t>(count)));
    int built = 0;
    try {
        // If a constructor throws, only the elements already built are destroyed, in reverse. The
        // storage is then freed and the exception passed on.
        for (; built < count; ++built) new (items + built) T();
    } catch (...) {
        while (built > 0) items[--built].~T();
        ::operator delete(items);
        throw;
    }
    return items;
}

template <typename T>
void DestroyArray(T*& items, int count) {
    if (!items) return;
    for (int i = count - 1; i >= 0; --i) items[i].~T();
    ::operator delete(items);
    items = nullptr;
}

template <typename T>
void DestroyOne(T*& item) {
    delete item;
    item = nullptr;
}

}  // namespace

void ConstructGlobalData() {
    // Releasing any earlier image first makes a second call rebuild the image rather than leak the
    // old one.
    DestroyGlobalData();
    try {
        InitSound = new RavadESound(RavadESound::TemplateFile);
        InitMulti = new RavadEMulti(RavadEMulti::TemplateFile);
        InitDrums = new RavadEDrums(RavadEDrums::TemplateFile);
        Sounds = ConstructArray<RavadESound>(SoundCount);
        Multis = ConstructArray<RavadEMulti>(MultiCount);
        DrumMaps = ConstructArray<RavadEDrums>(DrumMapCount);
    } catch (...) {
        DestroyGlobalData();
        throw;
    }
}

void DestroyGlobalData() {
    DestroyArray(DrumMaps, DrumMapCount);
    DestroyArray(Multis, MultiCount);
    DestroyArray(Sounds, SoundCount);
    DestroyOne(InitDrums);
    DestroyOne(InitMulti);
    DestroyOne(InitSound);
}
