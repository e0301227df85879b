#!/usr/bin/env bash
# A host against a careless client and a second host: a client that floods the
# lobby with messages and closes without reading a byte leaves the host back
# at "Waiting for client..."; a second game that tries to host on the same
# port is told the port is in use and stays on its online page (and says so
# on standard error); that game then joins as a client and both show the lobby.
source "$(dirname "$0")/net_lib.sh"

# The line under the online page's rows that says the port is taken (1024x768).
LISTEN_FAILURE_AREA=700x70+162+672

start_sides
launch server
open_lobby

# The rude client: 2000 messages at once, then gone without reading.
python3 - <<'EOF' || fail "the flooding client could not reach the lobby"
import socket
s = socket.create_connection(("127.0.0.1", 50768), timeout=10)
s.sendall(b"?#X0Y0Z0R0A0P0M2!!!" * 2000)
s.close()
EOF
on server
message_shows 'disconnected from client' 30 || fail "the server was not told its client went"
panel_shows 'waiting for client' "$LOBBY_AREA" "$YELLOW" 30 || fail "the server left its lobby after the flood"

# A second game asks to host on the port the first one listens on.
launch client
to_online_row server
hold Return
panel_shows 'port 50768 is in use' "$LISTEN_FAILURE_AREA" "$RED" 30 || fail "the second host was not told the port is taken"
panel_shows 'online multiplayer' "$TYPE_AREA" "$ORANGE" || fail "the second host left its online page"
grep -q 'cannot listen on port 50768' "$GAME_LOG" || fail "nothing on standard error about the port"

# The same game joins the first as a client (the online page has its own marker).
MENU_MARKER=$TYPE_MARKER
move_cursor Down 1 2 || fail "the cursor did not reach Client"
MENU_MARKER=$MAIN_MENU_MARKER
OCR_COLOURS=$ORANGE advance Return 'online multiplayer' 'type ip' "no connect screen" "$CONNECT_AREA"
for key in 1 2 7 period 0 period 0 period 1; do hold "$key" 0.3; done
panel_shows '127\.0\.0\.1' "$CONNECT_AREA" "$YELLOW" || fail "the address did not show as typed"
join_lobby
on server
panel_gone 'waiting for client' "$LOBBY_AREA" "$YELLOW" || fail "the server does not see the real client"

quit_side client
quit_side server
port_free || fail "the port is still listened on"
echo "rude client: ok"
