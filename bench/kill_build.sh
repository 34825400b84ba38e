#!/bin/bash
# Kills `tessaro-cli build` with SIGKILL at random moments and looks at what each kill left in bin/:
# both images of one build (old or new), a mix of the two builds (bank1 of one, bank2 of the other),
# or a damaged image. Each round builds the other of two configurations, so both images always change.
#   bench/kill_build.sh TESSARO_CLI [ROUNDS]        (default 300 rounds)
set -u
cli=${1:?usage: kill_build.sh TESSARO_CLI [ROUNDS]}
rounds=${2:-300}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

rules='<LoRaWAN_Set_Access><LoRaWAN_Uplink>'
for i in $(seq 0 255); do rules+="<row Enable=\"Y\" StartByte=\"$i\" NumByte=\"6\" OnTimer=\"Y\" Time=\"600\"/>"; done
rules+='</LoRaWAN_Uplink><LoRaWAN_Downlink/></LoRaWAN_Set_Access>'
vars='<OPC_UA_Server><OPC_UA_Server_Variables>'
for i in $(seq 0 249); do vars+="<row Enable=\"Y\" Type=\"Byte\" Position=\"$i\" Length=\"1\" Name=\"variable-$i\"/>"; done
vars+='</OPC_UA_Server_Variables></OPC_UA_Server>'
for v in A B; do
    mkdir -p "$work/$v"
    printf '<Par_Gen><Eth_Conn_Device_Name>device-%s</Eth_Conn_Device_Name><LoRa_Payload_Size>222</LoRa_Payload_Size><NTP_Server_URL>ntp-%s.example</NTP_Server_URL></Par_Gen>' "$v" "$v" > "$work/$v/ParGen.xml"
    printf '%s' "$rules" > "$work/$v/LoRaWAN_SetAccess.xml"
    printf '%s' "$vars" > "$work/$v/OPC_UA_Server.xml"
    "$cli" build "$work/$v" > /dev/null || exit 1
done
cfg="$work/cfg"
mkdir -p "$cfg"
cp "$work/A/"*.xml "$cfg/"
"$cli" build "$cfg" > /dev/null || exit 1

# How long one build takes, to spread the kills over it.
start=$(date +%s%N)
for i in 1 2 3 4 5 6; do cp "$work/$([ $((i % 2)) = 1 ] && echo B || echo A)/ParGen.xml" "$cfg/"; "$cli" build "$cfg" > /dev/null; done
span=$(( ($(date +%s%N) - start) / 6000 )) # microseconds per build

which() { # which build an image comes from: A, B or ?
    if cmp -s "$1" "$work/A/bin/$2"; then echo A; elif cmp -s "$1" "$work/B/bin/$2"; then echo B; else echo '?'; fi
}
same=0 mixed=0 damaged=0 finished=0 leftovers=0
current=A
for round in $(seq 1 "$rounds"); do
    next=$([ "$current" = A ] && echo B || echo A)
    cp "$work/$next/ParGen.xml" "$cfg/"
    delay=$(( RANDOM * 32768 + RANDOM ))
    delay=$(( delay % (span + span / 5 + 1) ))
    "$cli" build "$cfg" > /dev/null 2>&1 &
    pid=$!
    sleep "$(printf '0.%06d' "$delay")"
    kill -9 "$pid" 2> /dev/null
    wait "$pid" 2> /dev/null
    status=$?
    [ "$status" = 0 ] && finished=$((finished + 1))
    b1=$(which "$cfg/bin/bank1.bin" bank1.bin)
    b2=$(which "$cfg/bin/bank2.bin" bank2.bin)
    if [ "$b1" = '?' ] || [ "$b2" = '?' ]; then
        damaged=$((damaged + 1))
    elif [ "$b1" = "$b2" ]; then
        same=$((same + 1))
        current=$b1
    else
        mixed=$((mixed + 1))
        echo "round $round: bank1.bin of $b1, bank2.bin of $b2 (killed after ${delay} us)"
        # Start the next round from a consistent state.
        cp "$work/$current/ParGen.xml" "$cfg/"
        "$cli" build "$cfg" > /dev/null
    fi
    leftovers=$(find "$cfg/bin" -name '.bank*' | wc -l)
done
echo "rounds: $rounds (a build takes about ${span} us; kills spread over 0 to 1.2 times that)"
echo "both images of one build: $same (of which the build had finished: $finished)"
echo "new bank1.bin beside old bank2.bin or the reverse: $mixed"
echo "damaged image: $damaged"
echo "temporary files left in bin/ by killed builds: $leftovers"
