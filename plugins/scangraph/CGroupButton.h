#pragma once

#include <QPushButton>

// The "Create Scanner Group" button in the tree's group holder row; a class
// of its own only so that it can be told apart.
class CGroupButton : public QPushButton
{
    Q_OBJECT

public:
    using QPushButton::QPushButton;
};
