// A shared library loaded the first time one of its functions is wanted,
// not at the program's start: a window that never saves a spreadsheet or a
// TIFF file never loads libxlsxwriter or libtiff (nor what they load in
// turn). Only the calls into the library go through it; its headers still
// give the types.
#pragma once

#include <QLibrary>

#include <mutex>
#include <string>

class TLazyLibrary {
  public:
    // fileName as the linker names it ("tiff" for libtiff.so), version its
    // soname's number.
    TLazyLibrary(const char* fileName, int version);
    TLazyLibrary(const TLazyLibrary&) = delete;
    TLazyLibrary& operator=(const TLazyLibrary&) = delete;

    // The library's function of that name as a pointer of its own type
    // (decltype of the declaration in the library's header); null when the
    // library or the function cannot be found, error() then saying why.
    // Safe from several threads.
    template <class TFunction> TFunction* function(const char* symbol) {
        return reinterpret_cast<TFunction*>(resolve(symbol));
    }
    // "libtiff.so.6 cannot be loaded: ..." after a failed function().
    std::string error();

  private:
    QFunctionPointer resolve(const char* symbol);

    QLibrary library_;
    std::mutex mutex_;
};
