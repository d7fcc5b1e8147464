"""Whole customer journeys through the real kiosk on its demo service,
done only through the accessibility tree (see kiosk_atspi.py).

    journeys.py --kiosk PATH --output DIR JOURNEY

Each journey starts a kiosk of its own with fresh settings."""

import argparse
import os
import sys
import time
import traceback

import pyatspi

from kiosk_atspi import INTERACTIVE, Kiosk, JourneyError, wait_until

# The demo's card payment runs its steps in real time (about 13 s).
PAYMENT_DEADLINE = 60


def check(condition, message):
    if not condition:
        raise JourneyError(message)


def no_unnamed_controls(kiosk):
    """Every control on the page says what it is; one that went while the
    page changed under the walk is no control of it."""
    unnamed = [n for n in kiosk.nodes() if n.role in INTERACTIVE and not n.name.strip() and not n.gone()]
    check(not unnamed, f"{kiosk.title()!r}: controls without a name: {unnamed}")


def dump(kiosk, path):
    with open(path, "a") as f:
        f.write(f"=== {kiosk.title()}\n")
        for n in kiosk.nodes():
            states = [s for s in ("checked", "selected", "sensitive")
                      if n.has(getattr(pyatspi, "STATE_" + s.upper()))]
            f.write("  " * n.depth + f"{n!r} {n.actions()} {states} {n.acc.description!r}\n")


def start(kiosk):
    kiosk.start()
    kiosk.press("button", "Start")
    kiosk.wait_title("Choose your membership")
    no_unnamed_controls(kiosk)


def pay_by_card(kiosk):
    """From the summary to the done page: Pay, the demo terminal, done."""
    kiosk.at("summary")
    no_unnamed_controls(kiosk)
    kiosk.press("button", contains="Pay by card")
    kiosk.wait_probe(lambda p: p.get("page") == "done" and p.get("order", {}).get("state") == "COMPLETED",
                     "the order to be completed on the done page", PAYMENT_DEADLINE)
    no_unnamed_controls(kiosk)


def sign_up(kiosk):
    """A new member's details, typed into the fields, and both agreements."""
    kiosk.press("button", "I am new")
    kiosk.wait_title("Your details")
    no_unnamed_controls(kiosk)
    for name, value in (("Full name", "Ana Petrova"), ("Email", "ana@example.com"), ("Phone", "070123999")):
        field = kiosk.type_into(name, value)
        check(kiosk.text_of(field) == value, f"{name} reads {kiosk.text_of(field)!r}")
    # Continue without the ticks asks for them.
    kiosk.press("button", "Continue")
    time.sleep(0.5)
    check(kiosk.title() == "Your details", "Continue went on without the agreements")
    for title in ("House rules", "Privacy policy"):
        tick = kiosk.find("check", f"I agree to the {title}")
        check(not tick.has(pyatspi.STATE_CHECKED), f"{tick} starts ticked")
        kiosk.act(tick, "Toggle")
        wait_until(lambda: kiosk.find("check", f"I agree to the {title}").has(pyatspi.STATE_CHECKED), 5,
                   f"{title} to be ticked")
    # The link opens the agreement, which closes again.
    kiosk.press("link", "House rules")
    kiosk.find("label", contains="towel")
    kiosk.press("button", "Close")
    wait_until(lambda: not kiosk.find_all("label", contains="towel"), 5, "the agreement to close")
    kiosk.press("button", "Continue")


def add_water(kiosk):
    """The add-ons page: one add-on ticked through its tile, then on."""
    kiosk.at("addons")
    no_unnamed_controls(kiosk)
    tile = kiosk.find("check", contains="Water 0.5 l")
    kiosk.act(tile, "Toggle")
    wait_until(lambda: kiosk.find("check", contains="Water 0.5 l").has(pyatspi.STATE_CHECKED), 5,
               "the water to be in the cart")
    # Continue says the new total.
    kiosk.press("button", contains="Continue  ·  1.560")


def choose(kiosk, tab, item):
    """From the attract page: a tab of the catalogue, then one thing on it."""
    start(kiosk)
    kiosk.press("tab", tab)
    kiosk.press("button", contains=item)


def as_member_without_addons(kiosk):
    """An existing member found by the phone number typed, the add-ons
    declined, and the payment."""
    kiosk.wait_title("Who is this for?")
    no_unnamed_controls(kiosk)
    kiosk.press("button", "Or type your phone number or email")
    kiosk.type_into("Phone or email", "070123456")
    kiosk.press("button", "Find my account")
    kiosk.at("addons")
    kiosk.press("button", "No thanks")
    pay_by_card(kiosk)


def journey_membership(kiosk):
    choose(kiosk, "Memberships", "1 month, 1.500")
    kiosk.wait_title("Who is this for?")
    no_unnamed_controls(kiosk)
    sign_up(kiosk)
    add_water(kiosk)
    pay_by_card(kiosk)


def journey_product(kiosk):
    choose(kiosk, "Massages", "Relax massage 60 min")
    as_member_without_addons(kiosk)


def journey_giftCard(kiosk):
    choose(kiosk, "Gift cards", "Gift card, from")
    kiosk.wait_title("Gift card")
    no_unnamed_controls(kiosk)
    kiosk.press("radio", contains="2.000")
    wait_until(lambda: kiosk.find("radio", contains="2.000").has(pyatspi.STATE_CHECKED), 5, "the amount chosen")
    kiosk.press("button", "Continue")
    # Who buys it comes after the amount, then the add-ons the demo offers.
    as_member_without_addons(kiosk)


def journey_profile(kiosk):
    kiosk.start()
    kiosk.press("button", "My profile")
    kiosk.wait_title("My profile")
    no_unnamed_controls(kiosk)
    # Typing into the field chooses it, as a tap does: its keys and the
    # send button come up.
    field = kiosk.type_into("Email", "marija@example.com")
    check(kiosk.text_of(field) == "marija@example.com", "the e-mail was not typed")
    kiosk.press("button", "Send me a code")
    kiosk.wait_title("Check your email")
    no_unnamed_controls(kiosk)
    # The demo sends no e-mail: the page says the code.
    hint = kiosk.find("label", contains="the code is").name
    code = "".join(c for c in hint.split("the code is", 1)[1] if c.isdigit())[:6]
    check(len(code) == 6, f"no code in {hint!r}")
    # A PIN pad takes digits only, as its keys do.
    field = kiosk.type_into("Code from the email", "12ab")
    check(kiosk.text_of(field) == "12", f"the code field took {kiosk.text_of(field)!r}")
    kiosk.type_into("Code from the email", code)
    kiosk.at("profile")
    wait_until(lambda: kiosk.title().startswith("Hello, "), 5, f"the greeting as the title, not {kiosk.title()!r}")
    no_unnamed_controls(kiosk)


def journey_language(kiosk):
    start(kiosk)
    english = kiosk.title()
    mk = kiosk.find("radio", "MK")
    check(not mk.has(pyatspi.STATE_CHECKED), "MK starts chosen")
    kiosk.act(mk, "Toggle")
    wait_until(lambda: kiosk.title() != english, 10, "the page title in Macedonian")
    check(kiosk.find("radio", "MK").has(pyatspi.STATE_CHECKED), "MK is not chosen after a press")
    check(not kiosk.find("radio", "EN").has(pyatspi.STATE_CHECKED), "EN is still chosen")
    no_unnamed_controls(kiosk)
    kiosk.press("radio", "EN")
    wait_until(lambda: kiosk.title() == english, 10, "the page title in English again")


def journey_tabs(kiosk):
    start(kiosk)
    tabs = [n.name for n in kiosk.find_all("tab")]
    check(tabs, "no tabs on the catalogue")
    for name in reversed(tabs):
        kiosk.press("tab", name)
        wait_until(lambda: kiosk.find("tab", name).has(pyatspi.STATE_SELECTED), 5, f"{name} to be selected")
        selected = [n.name for n in kiosk.find_all("tab") if n.has(pyatspi.STATE_SELECTED)]
        check(selected == [name], f"selected tabs {selected} after pressing {name}")
        no_unnamed_controls(kiosk)


JOURNEYS = {name[len("journey_"):]: f for name, f in globals().items() if name.startswith("journey_")}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--kiosk", required=True)
    parser.add_argument("--output", required=True)
    parser.add_argument("--dump", action="store_true", help="write each page's tree to tree.txt")
    parser.add_argument("journey", choices=sorted(JOURNEYS))
    args = parser.parse_args()
    folder = os.path.join(args.output, args.journey)
    os.makedirs(folder, exist_ok=True)
    kiosk = Kiosk(args.kiosk, folder)
    began = time.monotonic()
    try:
        JOURNEYS[args.journey](kiosk)
    except Exception:
        traceback.print_exc()
        try:
            dump(kiosk, os.path.join(folder, "tree-at-failure.txt"))
        except Exception:
            pass
        print(f"FAIL {args.journey} (kiosk log: {folder}/kiosk.log)")
        return 1
    finally:
        kiosk.stop()
    print(f"PASS {args.journey} in {time.monotonic() - began:.1f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
