// Game objects and the singly linked lists that hold them.
#pragma once
#include <cstdint>

// The base of every object kept in a list. Lists are newest first: a new
// object is linked at the front of the list whose head it is given.
class GameObj {
 public:
  GameObj() = default;
  explicit GameObj(GameObj*& head);
  virtual ~GameObj();
  GameObj(const GameObj&) = delete;
  GameObj& operator=(const GameObj&) = delete;

  // Depth order, used by depth-sorted insertion.
  virtual bool isBehind(const GameObj* other) const;
  virtual bool isBehindOrEqual(const GameObj* other) const;
  // Advances by dt frame units (1.0 = 1/60 s).
  virtual void update(float dt);
  virtual void draw();

  // Links this object at the front of the list.
  void linkAtFront(GameObj*& head);

  GameObj* next = nullptr;
  // 1 alive; 0 dead (unlinked by the next list pass); 2 killed (enemies only).
  int32_t alive = 1;
  float x = 0.0f, y = 0.0f, z = 0.0f;
  float rotX = 0.0f, rotY = 0.0f, rotZ = 0.0f;
  // 1 the list owns the object; 0 shared with a network mirror; -1 unlinked while shared.
  int32_t ownership = 1;
};

// One update pass: updates every object whose alive is not 0 and unlinks the
// dead ones, deleting those the list owns.
void updateObjList(GameObj* head, float dt, GameObj*& headRef);
// Empties a list: owned objects are deleted, shared ones marked -1.
void clearObjList(GameObj* head, GameObj*& headRef);

// A white hit flash with its countdown: a flash started this frame is seen at
// full length by the next draw.
struct FlashTimer {
  float time = 0.0f;
  bool fresh = false;

  void start(float length);
  void countDown(float dt);
};
