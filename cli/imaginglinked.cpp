/*
 * Binds imaging() directly to the linked-in table, with no loading step.
 */
#include "cli/imaging.h"

const TImagingCalls& imaging() {
    return linkedImagingCalls();
}
