/*
 * Runs updateObjList and clearObjList over real linked lists and checks what is left, in which
 * order and what was deleted. The list nodes log each update and each deletion into two shared
 * vectors, which the fixture empties before a test, so a test compares those logs and the names
 * read from head. The last test stands apart and steps a FlashTimer.
 */
#include "core/objects.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

std::vector<std::string> updates;    // names in update order
std::vector<std::string> destroyed;  // names in deletion order

// A listed object that logs its updates and deletion and may run an action
// in its update (die, add another object, ...).
class Probe : public GameObj {
 public:
  // The base class takes the link by reference and puts the new object in front of what it pointed
  // to. Passing head adds at the front; passing another object's next inserts right after that
  // object.
  Probe(GameObj*& head, std::string name) : GameObj(head), name(std::move(name)) {}
  ~Probe() override { destroyed.push_back(name); }
  void update(float dt) override {
    // Logged before the action runs, so an object that dies in its own update still appears in the
    // log.
    updates.push_back(name);
    lastDt = dt;
    if (action) action(*this);
  }
  std::string name;
  float lastDt = 0.0f;
  std::function<void(Probe&)> action;
};

std::vector<std::string> names(const GameObj* head) {
  std::vector<std::string> out;
  // The cast holds only while every object in the list is a Probe.
  for (const GameObj* o = head; o; o = o->next) out.push_back(static_cast<const Probe*>(o)->name);
  return out;
}

using Names = std::vector<std::string>;

class ObjectLists : public ::testing::Test {
 protected:
  void SetUp() override {
    updates.clear();
    destroyed.clear();
  }
  // Deletes whatever a test left linked. Objects whose ownership a test changed are not deleted by
  // the list, so those tests delete them themselves.
  void TearDown() override { clearObjList(head, head); }
  // Builds a list that reads a, b, c, ... from the front (newest first).
  std::vector<Probe*> build(const Names& front_to_back) {
    std::vector<Probe*> made(front_to_back.size());
    // Built from the back because each new object becomes the head: for a, b, c it creates c, then
    // b, then a. The test before the decrement keeps the unsigned index from wrapping and lets an
    // empty list pass.
    for (size_t i = front_to_back.size(); i-- > 0;) made[i] = new Probe(head, front_to_back[i]);
    return made;
  }
  GameObj* head = nullptr;
};

TEST_F(ObjectLists, ConstructionLinksNewestFirstWithDefaults) {
  Probe* const a = new Probe(head, "a");
  Probe* const b = new Probe(head, "b");
  EXPECT_EQ(names(head), (Names{"b", "a"}));
  EXPECT_EQ(b->next, a);
  EXPECT_EQ(a->alive, 1);
  EXPECT_EQ(a->ownership, 1);
  EXPECT_EQ(a->x + a->y + a->z + a->rotX + a->rotY + a->rotZ, 0.0f);
  GameObj plain;
  EXPECT_FALSE(plain.isBehind(a));
  EXPECT_FALSE(plain.isBehindOrEqual(a));
}

TEST_F(ObjectLists, NullHeadIsLeftAlone) {
  updateObjList(nullptr, 1.0f, head);
  EXPECT_EQ(head, nullptr);
  clearObjList(nullptr, head);
  EXPECT_EQ(head, nullptr);
}

TEST_F(ObjectLists, UpdatesLiveObjectsInListOrderAndSkipsDeadOnes) {
  auto made = build({"a", "b", "c"});
  made[1]->alive = 2;  // killed enemies still update
  made[2]->alive = 0;
  updateObjList(head, 0.5f, head);
  EXPECT_EQ(updates, (Names{"a", "b"}));
  EXPECT_EQ(made[0]->lastDt, 0.5f);
  EXPECT_EQ(names(head), (Names{"a", "b"}));
  EXPECT_EQ(destroyed, (Names{"c"}));
}

TEST_F(ObjectLists, FirstObjectDyingInItsUpdateIsGoneWhenThePassReturns) {
  auto made = build({"a", "b"});
  // The object dies while it is the head, so head itself must move to b, and b must still get its
  // update in the same pass.
  made[0]->action = [](Probe& p) { p.alive = 0; };
  updateObjList(head, 1.0f, head);
  EXPECT_EQ(names(head), (Names{"b"}));
  EXPECT_EQ(destroyed, (Names{"a"}));
  EXPECT_EQ(updates, (Names{"a", "b"}));
}

TEST_F(ObjectLists, MiddleObjectDyingInItsUpdateGoesOnTheNextPassWithoutAnotherUpdate) {
  auto made = build({"a", "b", "c"});
  made[1]->action = [](Probe& p) { p.alive = 0; };
  updateObjList(head, 1.0f, head);
  EXPECT_EQ(names(head), (Names{"a", "b", "c"}));
  EXPECT_TRUE(destroyed.empty());
  updates.clear();
  updateObjList(head, 1.0f, head);
  EXPECT_EQ(updates, (Names{"a", "c"}));
  EXPECT_EQ(names(head), (Names{"a", "c"}));
  EXPECT_EQ(destroyed, (Names{"b"}));
}

TEST_F(ObjectLists, OnePredecessorUnlinksARunOfDeadObjects) {
  auto made = build({"a", "b", "c", "d", "e"});
  // The survivor a has to be relinked past three dead neighbours to e within one pass, not one per
  // pass.
  made[1]->alive = made[2]->alive = made[3]->alive = 0;
  updateObjList(head, 1.0f, head);
  EXPECT_EQ(names(head), (Names{"a", "e"}));
  EXPECT_EQ(destroyed, (Names{"b", "c", "d"}));
}

TEST_F(ObjectLists, SharedObjectsAreMarkedNotDeleted) {
  auto made = build({"a", "b", "c", "d"});
  Probe* const first = made[0];
  Probe* const shared = made[1];
  Probe* const released = made[2];
  // Dead objects with ownership 0 leave the list and are set to -1; one already at -1 leaves
  // unchanged. Neither kind is deleted, unlike the default 1.
  first->alive = shared->alive = released->alive = 0;
  first->ownership = 0;
  shared->ownership = 0;
  released->ownership = -1;
  updateObjList(head, 1.0f, head);
  EXPECT_EQ(names(head), (Names{"d"}));
  EXPECT_TRUE(destroyed.empty());
  EXPECT_EQ(first->ownership, -1);
  EXPECT_EQ(shared->ownership, -1);
  EXPECT_EQ(released->ownership, -1);
  delete first;  // the mirror's part
  delete shared;
  delete released;
}

TEST_F(ObjectLists, ObjectsAddedDuringAPassAreNeverLost) {
  // A list walk is newest first: objects added at the front wait for the next
  // pass; one inserted after the object being updated is reached in this pass.
  struct Case {
    const char* what;
    bool firstDies;
  } cases[] = {{"first survives", false}, {"first dies", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    updates.clear();
    destroyed.clear();
    auto made = build({"a", "b", "c"});
    made[0]->action = [&](Probe& p) {
      // Added before the object dies, so it is no longer the head when it has to be unlinked, and
      // removing it must not drop front1.
      new Probe(head, "front1");
      if (c.firstDies) p.alive = 0;
    };
    made[1]->action = [&](Probe& p) {
      new Probe(head, "front2");
      new Probe(p.next, "inserted");  // right after b
    };
    updateObjList(head, 1.0f, head);
    EXPECT_EQ(updates, (Names{"a", "b", "inserted", "c"}));
    const Names expected = c.firstDies ? Names{"front2", "front1", "b", "inserted", "c"}
                                       : Names{"front2", "front1", "a", "b", "inserted", "c"};
    EXPECT_EQ(names(head), expected);
    EXPECT_EQ(destroyed, c.firstDies ? Names{"a"} : Names{});
    // Through the list: the first one may be gone.
    for (GameObj* o = head; o; o = o->next) static_cast<Probe*>(o)->action = nullptr;
    // With the actions cleared, the second pass adds nothing and must update every object once,
    // including the two that waited at the front.
    updates.clear();
    updateObjList(head, 1.0f, head);
    EXPECT_EQ(updates, expected);
    // The next case builds onto the same head, so the list must be empty first.
    clearObjList(head, head);
  }
}

TEST_F(ObjectLists, ClearDeletesOwnedAndMarksShared) {
  auto made = build({"a", "b", "c", "d"});
  Probe* const sharedHead = made[0];
  Probe* const sharedMiddle = made[2];
  Probe* const released = made[3];
  sharedHead->ownership = 0;
  sharedMiddle->ownership = 0;
  released->ownership = -1;
  clearObjList(head, head);
  EXPECT_EQ(head, nullptr);
  EXPECT_EQ(destroyed, (Names{"b"}));
  EXPECT_EQ(sharedHead->ownership, -1);
  EXPECT_EQ(sharedMiddle->ownership, -1);
  EXPECT_EQ(released->ownership, -1);
  delete sharedHead;
  delete sharedMiddle;
  delete released;
}

TEST(FlashTimer, AFreshFlashIsSeenAtFullLengthThenCountsDownToZero) {
  FlashTimer flash;
  flash.countDown(1.0f);
  EXPECT_EQ(flash.time, 0.0f);
  flash.start(4.0f);
  EXPECT_TRUE(flash.fresh);
  // The first step after start only clears fresh and leaves 4; then 4 - 1 = 3, 3 - 1.5 = 1.5, and
  // 1.5 - 2 stops at 0.
  const float expected[] = {4.0f, 3.0f, 1.5f, 0.0f, 0.0f};
  const float steps[] = {1.0f, 1.0f, 1.5f, 2.0f, 1.0f};
  for (int i = 0; i < 5; ++i) {
    flash.countDown(steps[i]);
    EXPECT_EQ(flash.time, expected[i]) << "step " << i;
    EXPECT_FALSE(flash.fresh);
  }
}

}  // namespace
