#pragma once

#include "core/api/catalog.h"
#include "core/api/control_health.h"
#include "core/api/member.h"
#include "core/api/member_table.h"
#include "core/api/appearance.h"

// The fixed gym the demo service sells from: a healthy simulated Control,
// the default look, a small catalogue, two members and two codes.
namespace DemoData {

ControlHealth health();
Appearance appearance();
Catalog catalog();

// Keys in table order: member A's phone and e-mail, then member B's card.
MemberTable members();
// Who a lookup finds when a table has nobody at all.
MemberMatch fallbackMember();

CodeTable coupons();
CodeTable giftCardCodes();

} // namespace DemoData
