// Qt needs its GUI machinery for fonts and painting: the offscreen platform, no display.
#include <gtest/gtest.h>

#include "platform/qt/page_export.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    StartOffscreenGui();
    return RUN_ALL_TESTS();
}
