#include "imaging/scan/pagecount.h"

#include <QIODevice>

#include <ghostscript/gdevdsp.h>
#include <ghostscript/gserrors.h>
#include <ghostscript/iapi.h>

#include <array>
#include <cstring>
#include <string>

namespace scan {

namespace {

// Resolution at which the pages are drawn while they are counted: a page
// of A4 is a few kilobytes.
constexpr char kCountingResolution[] = "-r10";

struct TCount {
    int Pages = 0;
    int Most = 0;
};

int ignored(void* /*handle*/, void* /*device*/) {
    return 0;
}

int presize(void*, void*, int, int, int, unsigned int) {
    return 0;
}

int sized(void*, void*, int, int, int, unsigned int, unsigned char*) {
    return 0;
}

// A page shown: counted; past the most, the program is stopped (showpage
// fails).
int pageShown(void* handle, void* /*device*/, int /*copies*/, int /*flush*/) {
    auto* count = static_cast<TCount*>(handle);
    return ++count->Pages > count->Most ? gs_error_ioerror : 0;
}

display_callback countingCallback() {
    display_callback callback{};
    callback.size = sizeof callback;
    callback.version_major = DISPLAY_VERSION_MAJOR;
    callback.version_minor = DISPLAY_VERSION_MINOR;
    callback.display_open = ignored;
    callback.display_preclose = ignored;
    callback.display_close = ignored;
    callback.display_presize = presize;
    callback.display_size = sized;
    callback.display_sync = ignored;
    callback.display_page = pageShown;
    return callback;
}

// The display device asks here for its callbacks.
int callout(void* /*instance*/, void* handle, const char* device, int id, int size, void* data) {
    static display_callback kCallback = countingCallback();
    if (!device || std::strcmp(device, "display") != 0 || id != DISPLAY_CALLOUT_GET_CALLBACK ||
        size < static_cast<int>(sizeof(gs_display_get_callback_t)))
        return -1;
    auto* get = static_cast<gs_display_get_callback_t*>(data);
    get->callback = &kCallback;
    get->caller_handle = handle;
    return 0;
}

// What the program writes is not wanted.
int swallow(void* /*handle*/, const char* /*text*/, int length) {
    return length;
}

int noInput(void* /*handle*/, char* /*buffer*/, int /*length*/) {
    return 0;
}

// Whether Ghostscript goes on after code: it wants more of the program, or
// all is well.
bool goesOn(int code) {
    return code >= 0 || code == gs_error_NeedInput;
}

// Runs the program on device through the instance, as libspectre does: in
// pieces, stopping at the first error.
void runProgram(void* instance, QIODevice& device) {
    int code = 0;
    gsapi_run_string_begin(instance, 0, &code);
    std::array<char, 64 * 1024> piece{};
    while (goesOn(code)) {
        const qint64 got = device.read(piece.data(), piece.size());
        if (got <= 0)
            break;
        gsapi_run_string_continue(instance, piece.data(), static_cast<unsigned>(got), 0, &code);
    }
    if (goesOn(code))
        gsapi_run_string_end(instance, 0, &code);
}

} // namespace

int countShownPages(QIODevice& device, int most) {
    if (!device.seek(0))
        return 0;
    void* instance = nullptr;
    if (gsapi_new_instance(&instance, nullptr) < 0)
        return 0;
    TCount count;
    count.Most = most;
    gsapi_set_stdio(instance, noInput, swallow, swallow);
    gsapi_register_callout(instance, callout, &count);
    // One byte of grey a pixel, rows from the top.
    const std::string format =
        "-dDisplayFormat=" + std::to_string(int(DISPLAY_COLORS_GRAY) | int(DISPLAY_ALPHA_NONE) |
                                            int(DISPLAY_DEPTH_8) | int(DISPLAY_LITTLEENDIAN) |
                                            int(DISPLAY_TOPFIRST) | int(DISPLAY_ROW_ALIGN_DEFAULT));
    const char* arguments[] = {"zintarra",          "-dSAFER",     "-dNOPAUSE",
                               "-dNOPAGEPROMPT",    "-dQUIET",     "-sDEVICE=display",
                               kCountingResolution, format.c_str()};
    if (gsapi_init_with_args(instance, static_cast<int>(std::size(arguments)),
                             const_cast<char**>(arguments)) >= 0)
        runProgram(instance, device);
    gsapi_exit(instance);
    gsapi_delete_instance(instance);
    device.seek(0);
    return count.Pages;
}

} // namespace scan
