/*
 * Turns scene and template JSON into staged objects, and live objects back into JSON. Loading
 * takes two passes: BuildObject creates the tree recursively and reads component fields, queueing
 * each path it meets in refs_ and events_; Link then resolves the queues once every object exists.
 * A failure in either pass ends in Fail, which discards what was staged before it throws. Reading
 * and dumping both go through a component's Visit, with a different visitor for each direction.
 */
#include "engine/scene/scene_loader.h"

#include <fstream>
#include <set>
#include <sstream>

#include "engine/scene/component_registry.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace engine {
namespace {

// A root has depth 0, so 65 nested levels are accepted and the 66th throws.
constexpr int kMaxDepth = 64;  // templates that include themselves would recurse forever

}  // namespace

// Reads fields from a JSON object; remembers which keys it used so unknown ones can be reported.
class JsonReadVisitor : public FieldVisitor {
 public:
  JsonReadVisitor(const Json& src, SceneLoader* loader, GameObject* context, std::string where)
      : src_(src), loader_(loader), context_(context), where_(std::move(where)) {}

  // Filled during Visit and compared with the JSON's keys afterwards, which is how a misspelt
  // field is caught.
  std::set<std::string> used;

 protected:
  // A missing key leaves the component's default in place. Any exception from the setter is
  // rethrown with the field's location: 2.5 for an integer field reads as bad value 2.5 (expected
  // an integer).
  void ValueField(const char* name, const std::function<Json()>&, const std::function<void(const Json&)>& set) override {
    auto it = src_.find(name);
    if (it == src_.end()) return;
    used.insert(name);
    try {
      set(*it);
    } catch (const std::exception& e) {
      throw AssetError(where_ + ": field \"" + name + "\": bad value " + it->dump() + " (" + Short(e.what()) + ")");
    }
  }
  // Nothing is resolved here, since the target may not be built yet. An explicit null counts as a
  // used key but leaves the reference as it was.
  void RefField(const char* name, RefSlot slot) override {
    auto it = src_.find(name);
    if (it == src_.end()) return;
    used.insert(name);
    if (it->is_null()) return;
    if (!it->is_string()) throw AssetError(where_ + ": field \"" + name + "\": expected a path string");
    AddRef(std::move(slot), it->get<std::string>(), std::string(name));
  }
  void RefListField(const char* name, const std::function<void(size_t)>& resize,
                    const std::function<RefSlot(size_t)>& at, const std::function<size_t()>&) override {
    auto it = src_.find(name);
    if (it == src_.end()) return;
    used.insert(name);
    if (!it->is_array()) throw AssetError(where_ + ": field \"" + name + "\": expected a list of paths");
    // Must come before the loop: each slot keeps a reference to its list element, and resizing
    // later would leave those references dangling. It also resets every element, so a null entry
    // in the data stays null.
    resize(it->size());
    for (size_t i = 0; i < it->size(); ++i) {
      const Json& e = (*it)[i];
      if (e.is_null()) continue;
      if (!e.is_string())
        throw AssetError(where_ + ": field \"" + name + "\"[" + std::to_string(i) + "]: expected a path string");
      AddRef(at(i), e.get<std::string>(), std::string(name) + "[" + std::to_string(i) + "]");
    }
  }
  void EventField(const char* name, Event& event) override {
    auto it = src_.find(name);
    if (it == src_.end()) return;
    used.insert(name);
    if (!it->is_array()) throw AssetError(where_ + ": field \"" + name + "\": expected a list of bindings");
    // Bindings in the data replace those already present instead of adding to them; an absent key
    // keeps them.
    event.bindings().clear();
    for (size_t i = 0; i < it->size(); ++i) {
      const Json& b = (*it)[i];
      std::string w = where_ + ": field \"" + name + "\"[" + std::to_string(i) + "]";
      if (!b.is_object() || !b.contains("target") || !b.contains("component") || !b.contains("method") ||
          !b["target"].is_string() || !b["component"].is_string() || !b["method"].is_string())
        throw AssetError(w + ": expected {\"target\", \"component\", \"method\"}");
      EventBinding eb;
      eb.targetPath = b["target"];
      eb.component = b["component"];
      eb.method = b["method"];
      if (b.contains("arg")) eb.arg = b["arg"];
      event.bindings().push_back(eb);
      // The binding is queued by index rather than by address, because the vector may move its
      // elements as further bindings are added.
      if (loader_) loader_->events_.push_back({&event, event.bindings().size() - 1, context_, w});
    }
  }

 private:
  static std::string Short(const char* what) {
    std::string s = what;
    auto p = s.find("] ");  // drop the JSON library's "[json.exception...]" prefix
    return p == std::string::npos ? s : s.substr(p + 2);
  }
  // The slot refers to a field inside the component, so the component must stay alive until Link
  // has run or the queue is cleared.
  void AddRef(RefSlot slot, std::string path, std::string field) {
    if (!loader_) throw AssetError(where_ + ": field \"" + field + "\": references need a scene to resolve in");
    loader_->refs_.push_back({std::move(slot), std::move(path), context_, where_ + ": field \"" + field + "\""});
  }
  // Held by reference, so the JSON must outlive the visitor.
  const Json& src_;
  SceneLoader* loader_;
  GameObject* context_;
  std::string where_;
};

// Writes fields under the names the reader looks up. References come out as full paths from the
// root, even if the data said "./Lid", while event targets keep the path as written.
class JsonWriteVisitor : public FieldVisitor {
 public:
  Json out = Json::object();

 protected:
  void ValueField(const char* name, const std::function<Json()>& get, const std::function<void(const Json&)>&) override {
    out[name] = get();
  }
  void RefField(const char* name, RefSlot slot) override { out[name] = PathOf(slot.current()); }
  void RefListField(const char* name, const std::function<void(size_t)>&, const std::function<RefSlot(size_t)>& at,
                    const std::function<size_t()>& size) override {
    Json arr = Json::array();
    for (size_t i = 0; i < size(); ++i) arr.push_back(PathOf(at(i).current()));
    out[name] = arr;
  }
  void EventField(const char* name, Event& event) override {
    Json arr = Json::array();
    for (auto& b : event.bindings()) {
      Json e = {{"target", b.targetPath}, {"component", b.component}, {"method", b.method}};
      if (!b.arg.is_null()) e["arg"] = b.arg;
      arr.push_back(e);
    }
    out[name] = arr;
  }

 private:
  // A component reference is written as its object's path; on reading, the field's own type picks
  // the component out again.
  static Json PathOf(Object* o) {
    if (!o) return nullptr;
    if (auto* g = dynamic_cast<GameObject*>(o)) return g->Path();
    if (auto* c = dynamic_cast<Component*>(o)) return c->gameObject()->Path();
    return nullptr;
  }
};

// Both an unopenable file and a syntax error surface as AssetError with the path in front.
Json SceneLoader::ReadJsonFile(const std::filesystem::path& path, const std::string& what) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw AssetError(path.string() + ": cannot open " + what);
  std::stringstream ss;
  ss << in.rdbuf();
  try {
    return Json::parse(ss.str());
  } catch (const Json::parse_error& e) {
    std::string msg = e.what();
    auto p = msg.find("] ");
    throw AssetError(path.string() + ": syntax error: " + (p == std::string::npos ? msg : msg.substr(p + 2)));
  }
}

// Always throws, so the callers' code after their catch blocks runs only on success.
void SceneLoader::Fail(const std::string& message) {
  DiscardAll();
  throw AssetError(message);
}

// Roots go in reverse order of creation. The queues are emptied too, since their entries point
// into components of the discarded objects.
void SceneLoader::DiscardAll() {
  for (auto it = stagedRoots_.rbegin(); it != stagedRoots_.rend(); ++it) world_.DiscardStaged(*it);
  stagedRoots_.clear();
  refs_.clear();
  events_.clear();
}

std::vector<GameObject*> SceneLoader::BuildSceneFile(const std::string& sceneName) {
  auto path = world_.assetDir() / "scenes" / (sceneName + ".json");
  Json doc = ReadJsonFile(path, "scene \"" + sceneName + "\"");
  return BuildScene(doc, path.string());
}

std::vector<GameObject*> SceneLoader::BuildScene(const Json& doc, const std::string& file) {
  try {
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
      throw AssetError(file + ": expected {\"objects\": [...]}");
    // Scene objects start with no context, so a "./" path outside any template copy has nothing to
    // be relative to and is reported as dangling.
    for (const Json& spec : doc["objects"]) BuildObject(spec, nullptr, nullptr, file, 0);
    Link();
  } catch (const AssetError& e) {
    Fail(e.what());
  } catch (const std::exception& e) {
    Fail(file + ": " + e.what());
  }
  // The caller gets the roots and the loader forgets them, so a later DiscardAll cannot take down
  // a scene already handed over.
  auto out = stagedRoots_;
  stagedRoots_.clear();
  return out;
}

GameObject* SceneLoader::BuildTemplate(const std::string& templateName, GameObject* parent, bool worldPositionStays) {
  const Json& doc = world_.TemplateJson(templateName);
  std::string file = (world_.assetDir() / "templates" / (templateName + ".json")).string();
  GameObject* root = nullptr;
  buildingTemplate_ = true;
  try {
    root = BuildObject(doc, nullptr, nullptr, file, 0);
    Link();
  } catch (const AssetError& e) {
    Fail(e.what());
  } catch (const std::exception& e) {
    Fail(file + ": " + e.what());
  }
  // Cleared only after Link, which searches the staged roots by name. Parenting also waits until
  // then, so a failed build never touches the parent.
  stagedRoots_.clear();
  if (parent) root->transform().SetParent(parent, worldPositionStays);
  return root;
}

GameObject* SceneLoader::BuildObject(const Json& specIn, GameObject* parent, GameObject* context,
                                     const std::string& file, int depth) {
  if (depth > kMaxDepth) throw AssetError(file + ": objects nest too deeply (a template that includes itself?)");
  if (!specIn.is_object()) throw AssetError(file + ": an object must be a JSON object");

  // A "template" key starts from the template's JSON; the keys given here override it.
  Json spec = specIn;
  std::string currentFile = file;
  bool isTemplateRoot = false;
  if (auto t = specIn.find("template"); t != specIn.end()) {
    if (!t->is_string()) throw AssetError(file + ": \"template\" must be a name");
    Json base;
    try {
      base = world_.TemplateJson(*t);
    } catch (const AssetError& e) {
      std::string n = specIn.value("name", t->get<std::string>());
      throw AssetError(file + ": object \"" + (parent ? parent->Path() + "/" : "") + n + "\": " + e.what());
    }
    // From here on, errors for this object and its children name the template's file.
    currentFile = (world_.assetDir() / "templates" / (t->get<std::string>() + ".json")).string();
    // Lists of components and children are appended to the template's, other keys replace its
    // value. With [A] in the template and [B] here the object gets A, then B; naming a component
    // type the template already has adds a second one and does not edit the first.
    for (auto& [k, v] : specIn.items()) {
      if (k == "template") continue;
      if ((k == "components" || k == "children") && base.contains(k) && v.is_array()) {
        for (auto& e : v) base[k].push_back(e);
      } else {
        base[k] = v;
      }
    }
    spec = std::move(base);
    isTemplateRoot = true;
  }

  static const std::set<std::string> kKeys = {"name", "active", "persistent", "position", "rotation",
                                              "scale", "components", "children", "template", "comment"};
  std::string name = spec.value("name", std::string("GameObject"));
  std::string label = parent ? parent->Path() + "/" + name : name;
  // Checked before the object is created, so a misspelt key leaves nothing of this object to
  // discard.
  for (auto& [k, v] : spec.items())
    if (!kKeys.count(k)) throw AssetError(currentFile + ": object \"" + label + "\": unknown key \"" + k + "\"");

  GameObject* g = world_.CreateStaged(name);
  if (parent) {
    // Linked directly because SetParent would go through the world's root list and, by default,
    // rewrite the local values to preserve the world placement.
    g->transform().parent_ = parent;
    g->transform().MarkMoved();
    parent->transform().children_.push_back(g);
  } else {
    stagedRoots_.push_back(g);  // recorded at once, so a failure below frees it
  }
  // "./" paths are relative to the copy of the template they appear in.
  GameObject* ctx = context;
  // Children inherit this context until one of them is itself a template copy. Components and
  // children added beside a "template" key also resolve "./" from this object.
  if (isTemplateRoot || (depth == 0 && buildingTemplate_)) ctx = g;

  std::string where = currentFile + ": object \"" + label + "\"";
  try {
    if (spec.contains("active")) g->activeSelf_ = spec["active"].get<bool>();
    if (spec.contains("persistent")) g->persistent_ = spec["persistent"].get<bool>();
    if (spec.contains("position")) g->transform().localPosition_ = spec["position"].get<Vec3>();
    if (spec.contains("rotation")) g->transform().localRotation_ = spec["rotation"].get<float>();
    if (spec.contains("scale")) {
      Vec3 s = spec["scale"].get<Vec3>();
      // A scale given as [2, 3] becomes (2, 3, 1), leaving depth unscaled.
      if (spec["scale"].size() == 2) s.z = 1;
      g->transform().localScale_ = s;
    }
    // The values above bypassed the setters, so one call here stands in for the marking they would
    // have done.
    g->transform().MarkMoved();
  } catch (const std::exception& e) {
    throw AssetError(where + ": bad transform or flag (" + std::string(e.what()) + ")");
  }

  if (auto cs = spec.find("components"); cs != spec.end()) {
    if (!cs->is_array()) throw AssetError(where + ": \"components\" must be a list");
    for (const Json& cspec : *cs) {
      if (!cspec.is_object() || !cspec.contains("type") || !cspec["type"].is_string())
        throw AssetError(where + ": a component needs a \"type\"");
      std::string type = cspec["type"];
      const ComponentType* ct = ComponentRegistry::Global().Find(type);
      std::string cwhere = where + ": component \"" + type + "\"";
      if (!ct) throw AssetError(cwhere + ": unknown component type");
      // Attached before its fields are read, so the object already owns the component if a field
      // throws. The component keeps its address as more are attached, which the queued slots
      // depend on.
      Component* c = g->Attach(ct->make());
      if (cspec.contains("enabled")) {
        if (!cspec["enabled"].is_boolean()) throw AssetError(cwhere + ": field \"enabled\": expected true or false");
        c->enabled_ = cspec["enabled"].get<bool>();
      }
      JsonReadVisitor reader(cspec, this, ctx, cwhere);
      c->Visit(reader);
      // Visit has to run first, as it fills the used set. The three names excluded here are
      // handled outside the component's own fields.
      for (auto& [k, v] : cspec.items())
        if (k != "type" && k != "enabled" && k != "comment" && !reader.used.count(k))
          throw AssetError(cwhere + ": unknown field \"" + k + "\"");
    }
  }
  if (auto ch = spec.find("children"); ch != spec.end()) {
    if (!ch->is_array()) throw AssetError(where + ": \"children\" must be a list");
    for (const Json& cs : *ch) BuildObject(cs, g, ctx, currentFile, depth + 1);
  }
  return g;
}

// "./Lid" is looked up below the context and "." is the context itself. Otherwise the first part
// names a root: "Scene/Brewing/Caldron" tries each root called "Scene" for "Brewing/Caldron".
// Staged roots come first, so new objects find each other before live ones of the same name.
GameObject* SceneLoader::ResolvePath(const std::string& path, GameObject* context) const {
  if (path == "." || path.rfind("./", 0) == 0) {
    if (!context) return nullptr;
    return context->FindChild(path == "." ? std::string_view{} : std::string_view(path).substr(2));
  }
  size_t slash = path.find('/');
  std::string first = path.substr(0, slash);
  std::string_view rest = slash == std::string::npos ? std::string_view{} : std::string_view(path).substr(slash + 1);
  for (GameObject* r : stagedRoots_)
    if (r->name() == first)
      if (GameObject* g = r->FindChild(rest)) return g;
  for (GameObject* r : world_.roots())
    if (!r->IsDestroyed() && r->name() == first)
      if (GameObject* g = r->FindChild(rest)) return g;
  return nullptr;
}

// Runs after the whole tree is built, so a field may point at an object that appears later in the
// file. The first path that fails to resolve aborts the build.
void SceneLoader::Link() {
  for (PendingRef& r : refs_) {
    GameObject* target = ResolvePath(r.path, r.context);
    if (!target) throw AssetError(r.where + ": dangling reference \"" + r.path + "\"");
    // The slot returns false when the object exists but lacks the component type the field needs.
    if (!r.slot.assign(target))
      throw AssetError(r.where + ": \"" + r.path + "\" has no " + r.slot.expected);
  }
  for (PendingEvent& pe : events_) {
    EventBinding& b = pe.event->bindings()[pe.index];
    GameObject* target = ResolvePath(b.targetPath, pe.context);
    if (!target) throw AssetError(pe.where + ": dangling reference \"" + b.targetPath + "\"");
    Component* found = nullptr;
    for (auto& c : target->components())
      if (c->TypeName() == b.component) found = c.get();
    if (!found) throw AssetError(pe.where + ": \"" + b.targetPath + "\" has no " + b.component);
    // The table serves only to check the method name at load time; the binding keeps the component
    // and the name, not the function.
    MethodTable table;
    found->Methods(table);
    if (!table.Find(b.method))
      throw AssetError(pe.where + ": " + b.component + " has no method \"" + b.method + "\"");
    b.target.Reset(found);
  }
  refs_.clear();
  events_.clear();
}

Json DumpComponentFields(Component& c) {
  JsonWriteVisitor w;
  c.Visit(w);
  return w.out;
}

// Placement is reduced to the local position, and "enabled" appears only when false. Destroyed
// components and children are left out.
Json DumpObject(GameObject& obj, bool recursive) {
  Json j = {{"name", obj.name()}, {"active", obj.activeSelf()}};
  j["position"] = obj.transform().localPosition();
  Json comps = Json::array();
  for (auto& c : obj.components()) {
    if (c->IsDestroyed()) continue;
    Json cj = DumpComponentFields(*c);
    // Written after the fields, so the type name wins over a field that is also called "type".
    cj["type"] = c->TypeName();
    if (!c->enabled()) cj["enabled"] = false;
    comps.push_back(cj);
  }
  j["components"] = comps;
  if (recursive && obj.transform().childCount()) {
    Json ch = Json::array();
    for (GameObject* g : obj.transform().children())
      if (!g->IsDestroyed()) ch.push_back(DumpObject(*g, true));
    j["children"] = ch;
  }
  return j;
}

// Without a loader there is nowhere to queue paths, so a path string in a reference field throws
// while null is accepted. Unknown names are found only after Visit, when the known fields have
// already been set.
void ApplyComponentFields(Component& c, const Json& fields, const std::string& where) {
  JsonReadVisitor reader(fields, nullptr, nullptr, where);
  c.Visit(reader);
  for (auto& [k, v] : fields.items())
    if (k != "type" && !reader.used.count(k)) throw AssetError(where + ": unknown field \"" + k + "\"");
}

}  // namespace engine
