/*
 * Links objects into singly linked lists, runs their update pass and empties them. Whatever leaves
 * a list goes through release(), which deletes an owned object and only marks a shared one.
 */
#include "core/objects.h"

GameObj::GameObj(GameObj*& head) { linkAtFront(head); }
GameObj::~GameObj() = default;

bool GameObj::isBehind(const GameObj* /*other*/) const { return false; }
bool GameObj::isBehindOrEqual(const GameObj* /*other*/) const { return false; }
void GameObj::update(float /*dt*/) {}
void GameObj::draw() {}

void GameObj::linkAtFront(GameObj*& head) {
  next = head;
  head = this;
}

namespace {

// What happens to an object the list lets go of.
void release(GameObj* obj) {
  if (obj->ownership == 1)
    delete obj;
  else if (obj->ownership == 0)
    obj->ownership = -1;
}

}  // namespace

void updateObjList(GameObj* head, float dt, GameObj*& headRef) {
  if (!head) return;
  GameObj* const first = head;
  for (GameObj* obj = head; obj; obj = obj->next) {
    if (obj->alive != 0) obj->update(dt);
    // Runs after obj's turn, so a neighbour it has just killed goes before its own update; a run
    // of dead ones goes in one sweep.
    while (obj->next && obj->next->alive == 0) {
      GameObj* const dead = obj->next;
      obj->next = dead->next;
      release(dead);
    }
  }
  // The loop only looks behind obj, so the old first object is unlinked here, once its next link
  // is no longer needed.
  if (first->alive != 0) return;
  // Objects added at the front during the pass sit before the old first one.
  if (headRef == first) {
    headRef = first->next;
  } else {
    GameObj* before = headRef;
    while (before && before->next != first) before = before->next;
    if (!before) return;
    before->next = first->next;
  }
  release(first);
}

void clearObjList(GameObj* head, GameObj*& headRef) {
  if (!head) {
    headRef = nullptr;
    return;
  }
  for (GameObj* obj = head->next; obj;) {
    GameObj* const following = obj->next;
    release(obj);
    obj = following;
  }
  headRef = nullptr;
  release(head);
}

void FlashTimer::start(float length) {
  time = length;
  fresh = true;
}

void FlashTimer::countDown(float dt) {
  // After start(6) the first call only clears fresh; the second, with dt 1, gives 5.
  if (time > 0.0f && !fresh)
    time -= dt;
  else
    fresh = false;
  if (time < 0.0f) time = 0.0f;
}
