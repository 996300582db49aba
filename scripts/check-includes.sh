#!/usr/bin/env bash
# Fails when a file includes a layer above its own, so the layers keep pointing one way:
#   engine/                   knows nothing of the game: no src/ header; only its tests use the
#                             headless host
#   src/core, data, platform  services: no screen (app, ui, game, menus, stations, minigames)
#   src/ui                    the shared forms: no screen that uses them (app, game, menus, ...);
#                             of the mini games only their hooks and entry (MiniGTools.h, MiniGame.h)
#   src/minigames             nothing of the main game: only the engine and the mini games' own
# Tests under src/ boot the whole game and may include anything.
# A screen tells the scene what it needs through an interface below it (e.g. ui/ScreenHost.h).
set -euo pipefail
cd "$(dirname "$0")/.."

screens='app|ui|game|menus|stations|minigames'
bad=0

# check <files-root> <forbidden include pattern> <why> [product]; "product" leaves out the tests,
# which boot the whole game as a player would.
check() {
    local root=$1 pattern=$2 why=$3 only=${4:-} hits
    [ -d "$root" ] || return 0
    hits=$(git ls-files "$root" | grep -E '\.(cpp|h)$' | { if [ "$only" = product ]; then grep -v '/tests/'; else cat; fi; } |
        xargs -r grep -nE "^[[:space:]]*#[[:space:]]*include[[:space:]]+\"($pattern)/" || true)
    if [ -n "$hits" ]; then
        echo "$why:" >&2
        echo "$hits" | sed 's/^/  /' >&2
        bad=1
    fi
}

check engine "app|core|data|platform|$screens|src" "engine/ includes a game header"
check engine "hosts" "engine/ includes a host" product
check engine "hosts/desktop" "an engine test includes the desktop host"
for layer in core data platform; do
    check "src/$layer" "$screens" "src/$layer (a service) includes a screen" product
done
check src/ui "app|game|menus|stations" "src/ui (the shared forms) includes a screen" product
# The main game reaches the mini games only through their hooks' header and their entry.
hits=$(git ls-files src | grep -E '\.(cpp|h)$' | grep -v '^src/minigames/' | grep -v '/tests/' |
    xargs -r grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"minigames/' |
    grep -vE '"minigames/(MiniGTools|MiniGame)\.h"' || true)
if [ -n "$hits" ]; then
    echo "the main game reaches into the mini games past MiniGTools.h and MiniGame.h:" >&2
    echo "$hits" | sed 's/^/  /' >&2
    bad=1
fi
check src/minigames "app|core|data|platform|ui|game|menus|stations|hosts" \
    "src/minigames includes the main game (only the engine and minigames/ itself)" product

if [ "$bad" -ne 0 ]; then
    echo "Includes point up a layer; see docs/game.md (Layers) for where the code should go." >&2
    exit 1
fi
