// The scene: the root node, the update order of components, kept objects and scene loading by name.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Node.h"

namespace engine {

class Component;

// One scene is alive at a time. Its root is the top of the active tree: only nodes under it wake,
// update and draw. Nodes kept across scene change (KeepAcrossScenes) survive LoadScene.
class Scene {
 public:
  using Builder = std::function<void(Node& root)>;

  // The scene root (created on first use).
  static Node& Root();
  // Name of the scene last loaded ("" before the first LoadScene).
  static const std::string& CurrentName();

  // Registers how to build a scene of a name (a later registration replaces an earlier one).
  static void RegisterBuilder(const std::string& name, Builder builder);
  // Whether a builder of this name is registered.
  static bool HasBuilder(const std::string& name);
  // Asks for the scene to replace the current one in this frame's destroy step (FlushDestroyed): every
  // top-level node not kept is destroyed there, then the scene's builder runs. Whoever asked keeps running on
  // whole objects until then; a later request in the same frame replaces an earlier one. False (logged) when
  // no builder has that name, in which case nothing is asked.
  static bool LoadScene(const std::string& name);
  // Marks a top-level node (a child of the root) as kept across LoadScene.
  static void KeepAcrossScenes(Node* node);

  // Runs Start of components not yet started, then Update of every active enabled component whose class has an
  // Update of its own, in creation order. Components added during this step start on the next frame.
  static void UpdateComponents();
  // Destroys the nodes marked with Node::Destroy (OnDisable, OnDestroy, routines and timers ended) and carries
  // out a requested scene load.
  static void FlushDestroyed();
  // Destroys the whole tree at once and forgets kept nodes; builders stay registered (tests).
  static void Reset();
  // Number of live components (tests and diagnostics).
  static size_t ComponentCount();

 private:
  friend class Node;
  friend class Component;
  static void Register(Component* component);
  static void Unregister(Component* component);
  // Queues a component whose OnEnable was sent for its Start in the next component step.
  static void QueueStart(Component* component);
  static void MarkDestroyed(Node* node);
  // Runs Start of the queued components in creation order, as a walk over all components would reach them.
  static void StartQueued();
  // Destroys the marked nodes, top-most first, until OnDestroy marks no more.
  static void DestroyMarked();
  // Drops the update-order entries of released components (not while updating).
  static void Compact();
};

}  // namespace engine
