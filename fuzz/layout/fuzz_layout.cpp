// A layout file and its timeline: built, then every animation played, paused and run to its end.
#include "engine/base/Object.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/Timeline.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"

E2D_FUZZ_TARGET(layout) {
    using namespace e2d;
    fuzz::writeScratch("ui/Fuzz.csb", data, size);
    {
        // The node tree and the timeline are read separately from the same file. The inner braces
        // drop both references before endInput ends the process.
        Ref<Node> root(LayoutReader::load("ui/Fuzz.csb"));
        Ref<Timeline> timeline(Timeline::create("ui/Fuzz.csb"));
        if (root && timeline) {
            timeline->start(root.get());
            for (const std::string& name : timeline->animationNames()) {
                timeline->play(name, false);
                timeline->run(0.1);
                // The pause point lies three frames past wherever the short run got to; after
                // resume, the last run asks for one more than the animation's duration.
                timeline->pauseAtFrame(timeline->currentFrame() + 3);
                timeline->resume();
                timeline->run(timeline->duration(name) + 1);
            }
            timeline->stop();
        }
    }
    fuzz::endInput();
}
