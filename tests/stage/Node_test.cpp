#include "stage/Node.h"

#include <gtest/gtest.h>

#include "StageFixture.h"
#include "stage/Scene.h"

using namespace Stage;

namespace {
std::vector<std::string> names(const Node& aParent) {
  std::vector<std::string> out;
  for (size_t i = 0; i < aParent.ChildCount(); i++) out.push_back(aParent.Child(i)->Name());
  return out;
}
}  // namespace

TEST(Node, FindDescendantPrefersDirectChildThenChildOrder) {
  Node root("Root");
  Node* a = root.CreateChild("A");
  Node* deepFirst = a->CreateChild("B")->CreateChild("Target");
  Node* b = root.CreateChild("B");
  Node* deepSecond = b->CreateChild("Target");
  EXPECT_EQ(root.FindDescendant("Target"), deepFirst);  // first child's subtree first
  Node* direct = root.CreateChild("Target");
  EXPECT_EQ(root.FindDescendant("Target"), direct);  // a direct child wins over deeper ones
  EXPECT_EQ(b->FindDescendant("Target"), deepSecond);
  EXPECT_EQ(root.FindDescendant("Nothing"), nullptr);
  EXPECT_EQ(root.FindPath("A/B/Target"), deepFirst);
  EXPECT_EQ(root.FindPath("A/Target"), nullptr);
  // Inactive nodes are found by the descendant search (screens wire hidden controls).
  deepFirst->Parent()->SetActive(false);
  direct->Destroy();
  EXPECT_EQ(root.FindDescendant("Target"), deepFirst);
  Node::FreeDestroyed();
}

TEST(Node, SiblingOrder) {
  Node root("Root");
  for (const char* n : {"A", "B", "C", "D"}) root.CreateChild(n);
  root.Child(0)->SetAsLastSibling();
  EXPECT_EQ(names(root), (std::vector<std::string>{"B", "C", "D", "A"}));
  root.FindChild("D")->SetSiblingIndex(0);
  EXPECT_EQ(names(root), (std::vector<std::string>{"D", "B", "C", "A"}));
  root.FindChild("B")->SetSiblingIndex(99);  // clamped to the end
  EXPECT_EQ(names(root), (std::vector<std::string>{"D", "C", "A", "B"}));
  EXPECT_EQ(root.FindChild("A")->SiblingIndex(), 2);
  root.FindChild("C")->SetAsFirstSibling();
  EXPECT_EQ(names(root), (std::vector<std::string>{"C", "D", "A", "B"}));
}

TEST(Node, ReparentingKeepsTreesSound) {
  Node root("Root");
  Node* a = root.CreateChild("A");
  Node* b = root.CreateChild("B");
  Node* c = a->CreateChild("C");
  c->SetParent(b);
  EXPECT_EQ(c->Parent(), b);
  EXPECT_EQ(a->ChildCount(), 0u);
  a->SetParent(c);  // fine: A is no ancestor of C
  EXPECT_EQ(a->Parent(), c);
  b->SetParent(a);  // refused: B would become its own descendant
  EXPECT_EQ(b->Parent(), &root);
  // Keeping the world place across parents with different scales.
  b->GetRect().SetLocalScale({2, 2, 1});
  Node* d = root.CreateChild("D");
  d->GetRect().SetLocalPosition({40, 10, 0});
  d->SetParent(b, true);
  EXPECT_FLOAT_EQ(d->WorldPosition().x, 40);
  EXPECT_FLOAT_EQ(d->LossyScale().x, 1);
}

class SceneFind : public StageFixture {};

TEST_F(SceneFind, ActiveObjectsOfShownScenesOnly) {
  ASSERT_TRUE(Load("TestScene"));
  EXPECT_NE(engine->Find("OkButton"), nullptr);
  EXPECT_EQ(engine->Find("Deep"), nullptr);  // under an inactive parent
  EXPECT_EQ(engine->Find("Hidden"), nullptr);
  EXPECT_EQ(engine->FindAll("Item").size(), 2u);
  engine->Find("Background")->FindDescendant("Hidden")->SetActive(true);
  EXPECT_NE(engine->Find("Deep"), nullptr);

  // A second scene on top: its objects come after the first scene's.
  ASSERT_TRUE(Load("SecondScene", LoadMode::OnTop));
  auto titles = engine->FindAll("Title");
  ASSERT_EQ(titles.size(), 2u);
  EXPECT_EQ(titles[0]->GetScene()->Name(), "TestScene");
  EXPECT_EQ(titles[1]->GetScene()->Name(), "SecondScene");

  // A scene being unloaded is skipped at once, before it is destroyed.
  engine->UnloadScene("TestScene");
  ASSERT_EQ(engine->Scenes().Count(), 2u);
  EXPECT_EQ(engine->Find("OkButton"), nullptr);
  EXPECT_EQ(engine->Find("Title")->GetScene()->Name(), "SecondScene");
  Step(20);
  EXPECT_EQ(engine->Scenes().Count(), 1u);
}

TEST_F(SceneFind, LoadingAloneReplacesEveryScene) {
  ASSERT_TRUE(Load("TestScene"));
  ASSERT_TRUE(Load("SecondScene", LoadMode::OnTop));
  ASSERT_TRUE(Load("SecondScene", LoadMode::Alone));
  EXPECT_EQ(engine->Scenes().Count(), 1u);
  EXPECT_EQ(engine->Find("OkButton"), nullptr);
  // The queued form is carried out at the next frame.
  engine->LoadScene("TestScene", LoadMode::OnTop);
  EXPECT_EQ(engine->Scenes().Count(), 1u);
  Step(17);
  EXPECT_EQ(engine->Scenes().Count(), 2u);
  EXPECT_EQ(engine->ActiveScene()->Name(), "TestScene");
  engine->SetActiveScene(engine->Scenes().Get("SecondScene"));
  EXPECT_EQ(engine->ActiveScene()->Name(), "SecondScene");
}
