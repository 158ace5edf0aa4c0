#include "platform/display_setup.h"

#include <cstdlib>

namespace platform {

void PrepareDisplayConnection() {
    ::setenv("QT_XCB_NO_MITSHM", "1", 0);
}

}  // namespace platform
