#!/usr/bin/env bash
# An outage of the network under a live link: the server's lobby and its
# client, in a network of their own, lose every packet on the game's port for
# 10 s (an nftables rule, as a Wi-Fi hand-over or a restarting router would
# drop them); once the packets pass again the link is still there on both
# sides, and a chat line typed after it crosses.
#
# The rule must not touch the machine's own network: without a network of
# its own (see net_lib.sh), or without nftables, the test is skipped.
NFT=$(command -v nft || echo /usr/sbin/nft)
if ! { unshare -n true 2>/dev/null && command -v ip >/dev/null && [ -x "$NFT" ]; }; then
  echo "skipped: needs a private network (unshare -n, ip) and nftables"
  exit 77
fi
source "$(dirname "$0")/net_lib.sh"
[ -n "${NX2_OWN_NETWORK:-}" ] || fail "not in a network of its own"

OUTAGE_S=10

# chat TEXT: opens the chat line, types the letters and sends them.
chat() {
  hold t
  local i
  for ((i = 0; i < ${#1}; i++)); do hold "${1:i:1}" 0.2; done
  hold Return
}

# The segments TCP sent again in this network, from its counters.
retransmitted() {
  awk '$1 == "Tcp:" && !names { for (i = 1; i <= NF; i++) col[$i] = i; names = 1; next }
       $1 == "Tcp:" { print $col["RetransSegs"] }' /proc/net/snmp
}

# Dropped where they arrive, as a network loses them: a packet refused on its
# way out would tell the sender at once, and TCP would retry it at a steady
# pace instead of the doubling waits that make an outage last.
cut_port() {
  "$NFT" -f - <<'EOF'
table inet nx2_outage {
  chain in {
    type filter hook input priority 0; policy accept;
    tcp dport 50768 counter drop
    tcp sport 50768 counter drop
  }
}
EOF
}

restore_port() {
  "$NFT" delete table inet nx2_outage
}

start_sides
start_linked

# The cut, while both games go on with their lobby; then the packets pass again.
before=$(retransmitted)
cut_port
echo "== $SECONDS s, the port cut" >>"$WORK/ocr.log"
sleep "$OUTAGE_S"
dropped=$("$NFT" list table inet nx2_outage | awk '/counter/ { for (i = 1; i <= NF; i++) if ($i == "packets") n += $(i + 1) } END { print n + 0 }')
restore_port
echo "== $SECONDS s, the port open again ($dropped packets dropped)" >>"$WORK/ocr.log"
[ "$dropped" -gt 0 ] || fail "the rule dropped no packet: the link was not cut"
[ "$(retransmitted)" -gt "$before" ] || fail "TCP sent nothing again: the link was not cut"

# The link held on both sides: a chat line from the client reaches the
# server, and neither was told of a lost link.
on client
chat after
on server
message_shows 'client: after' 30 || fail "the client's chat line did not arrive after the outage"
panel_gone 'waiting for client' "$LOBBY_AREA" "$YELLOW" 5 || fail "the server waits for a new client after the outage"
for side in server client; do
  if grep -q 'the link is lost' "$WORK/$side-game.log"; then fail "the $side lost the link in the outage"; fi
done

quit_side client
quit_side server
echo "network outage: ok"
