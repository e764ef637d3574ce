#include <gtest/gtest.h>

#include "App/DesktopRefreshPacer.h"

// Every call is one 10th tick; the table gives its time, whether the desktop reported a change
// and whether the geometry is read.
TEST(DesktopRefreshPacer, AQuietDesktopIsReadRarelyAndAChangedOneAtFullPaceForAWhile) {
    struct Step {
        double now;
        bool changed;
        bool refresh;
    };
    const Step steps[] = {
        {0.0, false, true},    // the first look
        {0.17, false, false},  // nothing changed: not again so soon
        {1.5, false, false},
        {2.9, false, false},
        {3.0, false, true},    // the safety net
        {3.17, false, false},
        {4.0, true, true},     // a window moved
        {4.17, false, true},   // settling: the Dock's measurement and its filter need more looks
        {6.9, false, true},
        {7.0, false, false},   // three seconds after the change it is quiet again
        {9.8, false, false},
        {9.9, false, true},    // three seconds after the last read
        {10.1, true, true},
        {10.2, true, true},    // changes keep coming: every tick reads
    };
    DesktopRefreshPacer pacer;
    for (const Step& s : steps) EXPECT_EQ(pacer.shouldRefresh(s.now, s.changed), s.refresh) << "at " << s.now;
}
