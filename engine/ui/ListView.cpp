/*
 * Stacks widgets from top to bottom in one content node and scrolls by moving that node vertically
 * behind a clip. The content's y runs from -scrollRange(), where the top shows, to 0, where the
 * bottom shows; beyond these lies overscroll. Items live both in items_, which fixes their order,
 * and as children of the content, whose callbacks keep items_ in step. Touches move the content
 * directly, and on release hand over to a fling or spring-back that step() advances every frame.
 * Changes to the items or sizes go through relayout, which keeps the scroll percentage.
 */
#include "engine/ui/ListView.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/RenderContext.h"

namespace e2d::ui {

namespace {

// The scrolled content. It tells the list when a child leaves, however it was removed.
class ListContent : public Node {
  public:
    static ListContent* create(ListView* owner) {
        auto* c = new ListContent(owner);
        c->autorelease();
        return c;
    }
    void removeChild(Node* child, bool cleanup) override {
        // Told before the base call, while the child is still attached and certain to exist;
        // removal may drop its last reference.
        if (owner_ && child && child->parent() == this) ownerLeaving_(child);
        Node::removeChild(child, cleanup);
    }
    void removeAllChildren(bool cleanup) override {
        Node::removeAllChildren(cleanup);
        if (owner_) ownerCleared_();
    }
    // From here on neither callback runs, even if the content outlives the list.
    void forgetOwner() { owner_ = nullptr; }

    std::function<void(Node*)> ownerLeaving_;
    std::function<void()> ownerCleared_;

  private:
    explicit ListContent(ListView* owner) : owner_(owner) {
        setOpacityCascades(true);
        setColorCascades(true);
    }
    ListView* owner_;
};

// Drawn last among the list's children, above the items: the scroll bar.
class ListScrollBar : public Node {
  public:
    static ListScrollBar* create(ListView* owner) {
        auto* b = new ListScrollBar(owner);
        b->autorelease();
        return b;
    }
    void draw(RenderContext& ctx, const Affine& world, uint8_t opacity, Color3B) override {
        if (owner_) owner_->drawScrollBar(ctx, world, opacity);
    }
    void forgetOwner() { owner_ = nullptr; }

  private:
    explicit ListScrollBar(ListView* owner) : owner_(owner) {
        setOpacityCascades(true);
        setColorCascades(true);
    }
    ListView* owner_;
};

float clampPercent(float p) {
    if (!(p >= 0)) return 0;  // also NaN
    return std::min(p, 100.0f);
}

}  // namespace

ListView* ListView::create() {
    auto* l = new ListView();
    if (!l->init()) {
        delete l;
        return nullptr;
    }
    l->autorelease();
    return l;
}

ListView* ListView::create(Size size) {
    ListView* l = create();
    if (l) l->setContentSize(size);
    return l;
}

ListView::ListView() {
    auto* content = ListContent::create(this);
    content->ownerLeaving_ = [this](Node* child) { itemLeaving(child); };
    content->ownerCleared_ = [this] { contentCleared(); };
    content_ = content;
    scrollBar_ = ListScrollBar::create(this);
    // Node::addChild is named outright because ListView::addChild would send both nodes into
    // content_, and content_ into itself.
    Node::addChild(content_, 0);
    Node::addChild(scrollBar_, std::numeric_limits<int>::max());
    setTouchEnabled(true);
}

// The content's callbacks capture a bare pointer to this list, and the bar draws through one, so
// both must be cut off here.
ListView::~ListView() {
    // Someone may still hold the content or the bar.
    static_cast<ListContent*>(content_)->forgetOwner();
    static_cast<ListScrollBar*>(scrollBar_)->forgetOwner();
}

// --- items ------------------------------------------------------------------------------------

void ListView::appendItem(Widget* item) {
    insertItem(item, items_.size());
}

void ListView::insertItem(Widget* item, std::size_t index) {
    if (!item) return;
    if (item->parent()) {
        log("ListView::insertItem: the item already has a parent; ignored");
        return;
    }
    index = std::min(index, items_.size());
    // The place in items_ decides where the item is laid out; its z-order affects just the child
    // order inside the content.
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), item);
    content_->addChild(item, item->zOrder());
    relayout();
}

void ListView::removeItem(std::size_t index) {
    if (index >= items_.size()) return;
    content_->removeChild(items_[index], true);  // itemLeaving lays out again
}

void ListView::clearItems() {
    // A copy is walked because each removal comes back through itemLeaving and erases from items_.
    // Non-item children of the content stay, unlike in removeAllChildren.
    std::vector<Widget*> old = items_;
    for (auto it = old.rbegin(); it != old.rend(); ++it) content_->removeChild(*it, true);
    items_.clear();
    relayout();
}

int ListView::indexOf(const Widget* item) const {
    auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void ListView::itemLeaving(Node* child) {
    auto it = std::find(items_.begin(), items_.end(), child);
    // Plain nodes on the content also end up here; they were never laid out, so nothing has to
    // move.
    if (it == items_.end()) return;
    items_.erase(it);
    relayout();
}

void ListView::contentCleared() {
    // Emptied before relayout, which would otherwise ask removed widgets for their boxes.
    items_.clear();
    relayout();
}

void ListView::setItemMargin(float margin) {
    margin_ = std::max(0.0f, margin);
    relayout();
}

// Sum of item heights plus the gaps between them: three items of 40 with margin 10 give 140. It is
// never less than the list's own height, so a short list hangs from the top and cannot scroll.
float ListView::innerHeight() const {
    float h = 0;
    for (Widget* w : items_) h += w->boundingBox().size.height;
    if (!items_.empty()) h += margin_ * static_cast<float>(items_.size() - 1);
    return std::max(h, contentSize().height);
}

void ListView::relayout() {
    // Read before the content is resized, since it depends on the old content height.
    float percent = scrollPercent();
    Size s = contentSize();
    float inner = innerHeight();
    content_->setContentSize(Size(s.width, inner));
    // Y points up, so filling starts at the content's full height. For heights 40 and 60 with
    // margin 10 in a list 100 high, the content is 110 high and the items' tops lie at 110 and 60.
    float top = inner;
    for (Widget* w : items_) {
        Rect box = w->boundingBox();
        Vec2 p = w->position();
        // Moves the item by the distance its bounding box is off, rather than setting a position
        // outright, so any anchor or scale the box reflects is respected.
        w->setPosition(Vec2(p.x + (s.width * 0.5f - box.midX()), p.y + (top - box.maxY())));
        top -= box.size.height + margin_;
    }
    // Restores the percentage against the new range: 25 percent of a range of 200 gives y = -150.
    // The clamp in setContentOffset also ends any overscroll.
    setContentOffset(-scrollRange() * (1 - percent / 100));
}

// --- node children ----------------------------------------------------------------------------

void ListView::addChild(Node* child, int z) {
    if (!child) return;
    // Widgets become list items; other nodes go on the content, scroll with it and keep their own
    // positions.
    if (auto* w = dynamic_cast<Widget*>(child)) {
        appendItem(w);
        return;
    }
    if (child->parent()) {
        log("ListView::addChild: the child already has a parent; ignored");
        return;
    }
    content_->addChild(child, z);
}

void ListView::removeChild(Node* child, bool cleanup) {
    if (child && child->parent() == content_) {
        content_->removeChild(child, cleanup);
        return;
    }
    // Removing either would leave the list with a pointer it uses without checking.
    if (child == content_ || child == scrollBar_) return;  // the list's own
    Panel::removeChild(child, cleanup);
}

void ListView::removeAllChildren(bool cleanup) {
    // Clears the content's children and not the list's own, so the content node and scroll bar
    // survive.
    content_->removeAllChildren(cleanup);
}

void ListView::setContentSize(Size s) {
    Panel::setContentSize(s);
    if (!content_) return;  // still constructing
    scrollBar_->setContentSize(s);
    relayout();
}

bool ListView::childClip(Rect& rect) const {
    Size s = contentSize();
    rect = Rect(0, 0, s.width, s.height);
    return true;
}

// --- scrolling --------------------------------------------------------------------------------

float ListView::scrollRange() const {
    return std::max(0.0f, content_->contentSize().height - contentSize().height);
}

float ListView::scrollPercent() const {
    float range = scrollRange();
    // Nothing to scroll counts as 0 percent, which also avoids dividing by zero.
    if (range <= 0) return 0;
    return clampPercent((content_->positionY() + range) / range * 100);
}

// Clamps to the two ends and fires no scroll event, unlike moveContent.
void ListView::setContentOffset(float y) {
    float range = scrollRange();
    content_->setPosition(Vec2(0, std::min(0.0f, std::max(-range, y))));
}

void ListView::scrollToPercent(float percent) {
    jumpToPercent(percent);
}

void ListView::scrollToPercent(float percent, float seconds, bool attenuated) {
    // A zero, negative or NaN time jumps at once. So does a held list, because step() does nothing
    // during a drag.
    if (!(seconds > 0) || dragging_) {
        jumpToPercent(percent);
        return;
    }
    motion_ = Motion::Timed;
    fromY_ = content_->positionY();
    // The goal is kept as a percentage, and step() turns it into a y each frame, so items added on
    // the way still lead to the right place.
    toPercent_ = clampPercent(percent);
    elapsed_ = 0;
    duration_ = seconds;
    attenuated_ = attenuated;
}

void ListView::jumpToPercent(float percent) {
    // Stops any running motion first, or the next step would pull the content away again.
    motion_ = Motion::None;
    setContentOffset(-scrollRange() * (1 - clampPercent(percent) / 100));
    bounced_ = false;
    if (dragging_) {
        // A finger on the list goes on from the new place.
        fingerY_ = content_->positionY();
        // The history starts afresh so that the jump itself does not count as finger speed in
        // letGo.
        samples_.assign(1, {Engine::instance().time(), fingerY_});
    }
}

bool ListView::isBouncing() const {
    return overscroll(content_->positionY()) != 0;
}

// Signed distance beyond the nearer end: positive past the bottom, negative past the top. With a
// range of 200, y = 30 gives 30, y = -220 gives -20 and y = -150 gives 0.
float ListView::overscroll(float y) const {
    if (y > 0) return y;
    float bottom = -scrollRange();
    return y < bottom ? y - bottom : 0;
}

float ListView::maxOverscroll() const {
    return contentSize().height * 0.25f;
}

// Bounce events fire once per trip past an end: bounced_ blocks repeats until the content is back
// in range, and SCROLLING is not sent meanwhile. Position and flag are set before the handler
// runs, so it sees the new state.
void ListView::moveContent(float y, bool scrolling) {
    float before = content_->positionY();
    content_->setPosition(Vec2(0, y));
    float over = overscroll(y);
    if (over != 0) {
        if (bounced_) return;
        bounced_ = true;
        fireScroll(over > 0 ? ScrollEvent::BOUNCE_BOTTOM : ScrollEvent::BOUNCE_TOP);
        return;
    }
    bounced_ = false;
    if (scrolling && y != before) fireScroll(ScrollEvent::SCROLLING);
}

void ListView::onEnter() {
    Panel::onEnter();
    // Made on every entry: a removal with clean-up took the last one away.
    schedule([this](float dt) { step(dt); }, 0, "e2d.list.motion");
}

void ListView::touchBegan(const Touch& t) {
    if (dragging_) return;  // one finger scrolls
    dragging_ = true;
    dragId_ = t.id;
    motion_ = Motion::None;  // caught where it is
    // Where the finger would have put the content for it to be where it is now.
    float y = content_->positionY();
    float over = overscroll(y);
    // Undoes the elastic scaling of touchMoved, so content caught past an end does not jump at the
    // first move. If the pace were 0.5, content 20 past the end would mean a finger 40 past it.
    fingerY_ = y - over + over / kElasticPace;
    samples_.clear();
    samples_.push_back({Engine::instance().time(), y});
}

void ListView::touchMoved(const Touch& t) {
    if (!dragging_ || t.id != dragId_) return;
    float dy = toLocal(t.location).y - toLocal(t.previous).y;
    if (dy == 0) return;
    fingerY_ += dy;  // dragging up shows what lies further down
    float over = overscroll(fingerY_);
    float limit = maxOverscroll();
    // fingerY_ holds the unlimited finger travel while the content follows more slowly past an
    // end. With a pace of 0.5 and a list 100 high the limit is 25: a finger 40 past gives 20, and
    // one 80 past gives 25 instead of 40. The finger must then come back to 50 before the content
    // moves.
    float elastic = std::max(-limit, std::min(limit, over * kElasticPace));
    float y = fingerY_ - over + elastic;
    moveContent(y, true);
    double now = Engine::instance().time();
    samples_.push_back({now, y});
    // Only the last moments count for the fling; keep one older sample as the window's start.
    while (samples_.size() > 2 && samples_[1].time < now - kFlingWindow - 1e-6)
        samples_.erase(samples_.begin());
}

void ListView::touchEnded(const Touch& t) {
    if (!dragging_ || t.id != dragId_) return;
    letGo(true);
}

// A cancelled touch never flings, but content left past an end still springs back.
void ListView::touchCancelled(const Touch& t) {
    if (!dragging_ || t.id != dragId_) return;
    letGo(false);
}

void ListView::letGo(bool fling) {
    dragging_ = false;
    double now = Engine::instance().time();
    float y = content_->positionY();
    speed_ = 0;
    if (fling) {
        // The speed over the window: from the oldest place inside it (or the one just before a
        // still finger's window) to where the content is now.
        const Sample* from = nullptr;
        for (const Sample& s : samples_)
            if (s.time >= now - kFlingWindow - 1e-6) {
                from = &s;
                break;
            }
        // Moving 30 units in 0.1 seconds gives 300 per second. With no sample inside the window,
        // or no time passed since it, the speed stays 0.
        if (from && now - from->time > 1e-9) speed_ = static_cast<float>((y - from->y) / (now - from->time));
    }
    samples_.clear();
    // Checked before the speed, so letting go past an end springs back however fast the finger
    // was.
    if (overscroll(y) != 0) {
        startSpringBack();
    } else if (std::fabs(speed_) >= kStopSpeed) {
        motion_ = Motion::Fling;
    } else {
        motion_ = Motion::None;
    }
}

void ListView::startSpringBack() {
    float y = content_->positionY();
    fromY_ = y;
    // Taking off the overscroll gives the nearer end: y = -220 with a range of 200 leads to -200.
    toY_ = y - overscroll(y);
    elapsed_ = 0;
    duration_ = kSpringBackTime;
    motion_ = Motion::SpringBack;
}

void ListView::step(float dt) {
    if (motion_ == Motion::None || dragging_ || !(dt > 0)) return;
    Ref<ListView> hold(this);  // a scroll handler may remove the list
    if (motion_ == Motion::Fling) {
        float y = content_->positionY();
        bool past = overscroll(y) != 0;
        float next = y + speed_ * dt;
        float over = overscroll(next);
        float limit = maxOverscroll();
        // Cuts the step off at the limit: with a limit of 25, a next of 40 becomes 40 - (40 - 25)
        // = 25.
        if (std::fabs(over) > limit) next -= over - (over > 0 ? limit : -limit);
        // Exponential decay makes the slowing depend on elapsed time and not on frame rate: two
        // steps of half the length brake as much as one. Past an end kBounceBrake takes the place
        // of kFlingDecay.
        speed_ *= std::exp(-(past || over != 0 ? kBounceBrake : kFlingDecay) * dt);
        moveContent(next, true);
        if (motion_ != Motion::Fling) return;  // a handler moved the list
        over = overscroll(next);
        // Reaching the overscroll limit ends the fling even at high speed, and the spring-back
        // takes over.
        if (std::fabs(speed_) < kStopSpeed || std::fabs(over) >= limit) {
            if (over != 0)
                startSpringBack();
            else
                motion_ = Motion::None;
        }
        return;
    }
    elapsed_ += dt;
    double u = std::min(1.0, elapsed_ / duration_);
    // The small tolerance absorbs rounding in the summed frame times, and e is then set to exactly
    // 1 so the motion ends on its target.
    bool done = elapsed_ >= duration_ - 1e-6;
    bool eased = motion_ == Motion::SpringBack || attenuated_;
    // Easing starts fast and slows down: halfway through the time, 1 - 0.5 * 0.5 = 0.75 of the way
    // is done.
    float e = static_cast<float>(eased ? 1 - (1 - u) * (1 - u) : u);
    if (done) e = 1;
    float to = motion_ == Motion::Timed ? -scrollRange() * (1 - toPercent_ / 100) : toY_;
    if (done) motion_ = Motion::None;
    // Set directly rather than through moveContent, so timed scrolls and spring-backs fire no
    // scroll events.
    content_->setPosition(Vec2(0, fromY_ + (to - fromY_) * e));
    // Back in range, so the next trip past an end may report a bounce again.
    if (overscroll(content_->positionY()) == 0) bounced_ = false;
}

void ListView::fireScroll(ScrollEvent e) {
    if (!scrollHandler_) return;
    Ref<ListView> hold(this);
    // A copy is called because the handler may replace or clear scrollHandler_ while it runs; hold
    // keeps the list alive until it returns.
    auto fn = scrollHandler_;
    fn(this, e);
}

void ListView::drawScrollBar(RenderContext& ctx, const Affine& world, uint8_t opacity) {
    float range = scrollRange();
    if (!scrollBarShown_ || range <= 0) return;
    Size s = contentSize();
    float inner = s.height + range;
    // The bar is to the list as the list is to the content, but at least 8 high. A list 100 high
    // with a range of 300 gets a bar of 100 * 100 / 400 = 25, with its lower edge at 75 for 0
    // percent and at 0 for 100 percent.
    float barH = std::max(8.0f, s.height * s.height / inner);
    float barY = (s.height - barH) * (1 - scrollPercent() / 100);
    constexpr float kBarWidth = 4, kBarInset = 2;
    ctx.fillRect(Rect(s.width - kBarWidth - kBarInset, barY, kBarWidth, barH), world,
                 Color4B(128, 128, 128, static_cast<uint8_t>(160 * opacity / 255)));
}

// --- copies -------------------------------------------------------------------------------------

Widget* ListView::createCloneInstance() const {
    return ListView::create();
}

void ListView::copyProperties(const Widget& from) {
    Panel::copyProperties(from);
    if (auto* l = dynamic_cast<const ListView*>(&from)) {
        margin_ = l->margin_;
        scrollBarShown_ = l->scrollBarShown_;
    }
}

void ListView::copyChildren(const Widget& from) {
    auto* l = dynamic_cast<const ListView*>(&from);
    if (!l) return;
    for (Widget* item : l->items_)
        if (Widget* copy = item->clone()) appendItem(copy);
    for (Node* c : l->content_->children()) {
        // Items were cloned above in list order; this loop copies the remaining children, keeping
        // their z-order.
        if (dynamic_cast<Widget*>(c) && l->indexOf(static_cast<Widget*>(c)) >= 0) continue;
        if (Node* copy = cloneNode(c)) content_->addChild(copy, c->zOrder());
    }
    relayout();
    // Comes after relayout, which sets the offset itself; the source's y is clamped to the copy's
    // own range.
    setContentOffset(l->content_->positionY());
}

}  // namespace e2d::ui
