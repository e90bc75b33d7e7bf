/*
 * Passes symbol look-ups and error texts to one QLibrary, under a mutex because both use its
 * shared load state.
 */
#include "platform/lazylibrary.h"

TLazyLibrary::TLazyLibrary(const char* fileName, int version)
    : library_(QString::fromLatin1(fileName), version) {}

QFunctionPointer TLazyLibrary::resolve(const char* symbol) {
    const std::lock_guard lock(mutex_);
    return library_.resolve(symbol);
}

std::string TLazyLibrary::error() {
    const std::lock_guard lock(mutex_);
    return library_.errorString().toStdString();
}
