#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
# SPDX-License-Identifier: GPL-3.0-or-later

# Signs the program and the installer the way the build does when it is given a certificate
# (scripts/windows-sign.sh), with a throw-away test CA made here and a time-stamping server of its
# own on the loopback interface, then checks the signatures:
# - osslsigncode verify -CAfile <test CA> accepts both, time stamp included, and refuses an
#   unsigned file, a file changed after signing and a file signed under another CA;
# - under Wine, WinVerifyTrust tells an unsigned file, a signed one and one changed after signing
#   apart (installprobe.exe trust).
#
#   windows-sign-check.sh <kalimbara.exe> <kalimbara.msi> <installprobe.exe>
# shellcheck source=setup.sh
source "$(dirname "$0")/setup.sh"
# shellcheck source=windows-setup.sh
source "$KALIMBARA_ROOT/scripts/windows-setup.sh"
root=$KALIMBARA_ROOT

[ $# -eq 3 ] || { echo "usage: $0 <kalimbara.exe> <kalimbara.msi> <installprobe.exe>" >&2; exit 2; }
program=$(realpath "$1") installer=$(realpath "$2") probe=$(realpath "$3")
kalimbara_wine_workspace sign
server=
# shellcheck disable=SC2317 # run by the trap
cleanup() {
    [ -z "$server" ] || kill "$server" 2>/dev/null || true
    kalimbara_wine_workspace_end
}
trap cleanup EXIT
failed=0
fail() {
    echo "windows signing: FAILED: $*" >&2
    failed=1
}
cd "$work"

# The test CA, a code-signing certificate and a time-stamping certificate under it, and a
# stranger's CA with a code-signing certificate of its own.
cat >openssl.cnf <<'EOF'
[req]
distinguished_name = dn
prompt = no
[dn]
CN = Kalimbara throw-away test CA
[ca]
basicConstraints = critical, CA:true
keyUsage = critical, keyCertSign, cRLSign
subjectKeyIdentifier = hash
[codesigning]
basicConstraints = critical, CA:false
keyUsage = critical, digitalSignature
extendedKeyUsage = codeSigning
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
[timestamping]
basicConstraints = critical, CA:false
keyUsage = critical, digitalSignature
extendedKeyUsage = critical, timeStamping
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
EOF
# quiet <command...>: the command, whose words are shown only where it fails, and then end.
quiet() {
    local said status=0
    said=$("$@" 2>&1) || status=$?
    [ "$status" -eq 0 ] && return
    printf '%s\n' "$said" >&2
    echo "windows signing: FAILED: $* ended with $status" >&2
    exit 1
}
make_ca() { quiet openssl req -x509 -new -newkey rsa:2048 -nodes -keyout "$1.key" -out "$1.pem" -days 2 \
    -config openssl.cnf -extensions ca -subj "/CN=$2"; }
make_cert() { # <name> <CA> <extensions> <subject>
    quiet openssl req -new -newkey rsa:2048 -nodes -keyout "$1.key" -out "$1.csr" -subj "/CN=$4"
    local serial
    serial=$(openssl rand -hex 8)
    quiet openssl x509 -req -in "$1.csr" -CA "$2.pem" -CAkey "$2.key" -set_serial "0x$serial" \
        -out "$1.pem" -days 2 -extfile openssl.cnf -extensions "$3"
}
make_ca ca "Kalimbara throw-away test CA"
make_cert signer ca codesigning "Kalimbara test signer"
make_cert tsa ca timestamping "Kalimbara test time stamps"
make_ca stranger-ca "Someone else's CA"
make_cert stranger stranger-ca codesigning "Someone else"

cat >tsa.cnf <<EOF
[tsa]
default_tsa = tsa_config
[tsa_config]
serial = $work/tsa.serial
crypto_device = builtin
signer_cert = $work/tsa.pem
signer_key = $work/tsa.key
certs = $work/ca.pem
signer_digest = sha256
default_policy = 1.3.6.1.4.1.4146.2.3
digests = sha256, sha384, sha512
accuracy = secs:1
ordering = yes
tsa_name = yes
ess_cert_id_chain = no
ess_cert_id_alg = sha256
EOF
echo 01 >tsa.serial
python3 "$root/tests/windows/timestamp-server.py" tsa.cnf tsa.port 2>tsa.log &
server=$!
# shellcheck disable=SC2317 # run by kalimbara_wait_until
listening_or_ended() { [ -s tsa.port ] || ! kill -0 "$server" 2>/dev/null; }
kalimbara_wait_until listening_or_ended || true
[ -s tsa.port ] || { cat tsa.log >&2; echo "windows signing: the time-stamping server did not start" >&2; exit 1; }

# The files as the build made them, without the signature a build given a certificate put on.
for file in "$program:unsigned.exe" "$installer:unsigned.msi"; do
    osslsigncode remove-signature -in "${file%:*}" -out "${file#*:}" >/dev/null 2>&1 || cp "${file%:*}" "${file#*:}"
done
cp unsigned.exe signed.exe
cp unsigned.msi signed.msi
cp unsigned.exe stranger.exe
KALIMBARA_SIGN_CERT=signer.pem KALIMBARA_SIGN_KEY=signer.key \
    KALIMBARA_SIGN_TIMESTAMP_URL="http://127.0.0.1:$(cat tsa.port)/" \
    bash "$root/scripts/windows-sign.sh" Kalimbara signed.exe signed.msi
KALIMBARA_SIGN_CERT=stranger.pem KALIMBARA_SIGN_KEY=stranger.key \
    bash "$root/scripts/windows-sign.sh" Kalimbara stranger.exe

# Changed after signing: one byte of the program's code, and a value of the installer's database.
cp signed.exe changed.exe
python3 - changed.exe <<'EOF'
import struct, sys
data = bytearray(open(sys.argv[1], "rb").read())
# The first byte of the first section, which the signature's digest covers.
pe = struct.unpack_from("<I", data, 0x3C)[0]
optional_size = struct.unpack_from("<H", data, pe + 20)[0]
first_section = pe + 24 + optional_size
raw_offset = struct.unpack_from("<I", data, first_section + 20)[0]
data[raw_offset] ^= 0xFF
open(sys.argv[1], "wb").write(data)
EOF
cp signed.msi changed.msi
quiet msibuild changed.msi -q "UPDATE Property SET Value='Someone else' WHERE Property='Manufacturer'"

verify() { osslsigncode verify -CAfile ca.pem -TSA-CAfile ca.pem -in "$1" >"$1.verify.txt" 2>&1; }
for file in signed.exe signed.msi; do
    if verify "$file"; then
        echo "windows signing: osslsigncode verify -CAfile <test CA>: $file ok"
    else
        cat "$file.verify.txt" >&2
        fail "$file does not verify under the test CA"
    fi
    # The time stamp is there and checked against the test CA too.
    grep -q "^Timestamp Server Signature verification: ok" "$file.verify.txt" \
        || { cat "$file.verify.txt" >&2; fail "$file carries no verified time stamp"; }
done
for file in unsigned.exe unsigned.msi changed.exe changed.msi stranger.exe; do
    if verify "$file"; then
        cat "$file.verify.txt" >&2
        fail "osslsigncode verify accepts $file"
    else
        echo "windows signing: osslsigncode verify -CAfile <test CA>: $file refused"
    fi
done

# Under Wine. Its WinVerifyTrust accepts a chain to a root the system does not trust (Windows
# says CERT_E_UNTRUSTEDROOT, 0x800b0109), and checks no digest of an installer database
# ("Cannot verify hash" for its SIP): both are reported, not required.
export DISPLAY=
kalimbara_wine_boot "$WINEPREFIX"
# trust <file>: what WinVerifyTrust says of the file (installprobe.exe trust); where there is no
# answer, why, and a failure, which the caller reports with fail (inside $(...) fail would
# record nothing).
# Wine's own words go to a file, not into the $(...): a wineserver that the probe starts keeps
# them open after it ends.
trust() {
    local said status=0
    said=$(wine "$probe" trust "$(kalimbara_windows_path "$work/$1")" 2>"$work/trust.err") || status=$?
    said=$(tr -d '\r' <<<"$said")
    if [ "$status" -ne 0 ] || ! grep -q '^trust=' <<<"$said"; then
        echo "installprobe trust $1 ended with $status and no answer: $said $(tr -d '\r' <"$work/trust.err")"
        return 1
    fi
    sed -n 's/^trust=//p' <<<"$said"
}
expect_trust() { # <file> <what it must say> <name of that>
    local found
    found=$(trust "$1") || { fail "$found"; return; }
    if [ "$found" = "$2" ]; then
        echo "windows signing: WinVerifyTrust under Wine: $1 $found ($3)"
    else
        fail "WinVerifyTrust says $found of $1, not $2 ($3)"
    fi
}
expect_trust unsigned.exe 0x800b0100 TRUST_E_NOSIGNATURE
expect_trust changed.exe 0x80096010 TRUST_E_BAD_DIGEST
expect_trust unsigned.msi 0x800b0100 TRUST_E_NOSIGNATURE
for file in signed.exe signed.msi; do
    found=$(trust "$file") || { fail "$found"; continue; }
    case $found in
    0x00000000 | 0x800b0109) echo "windows signing: WinVerifyTrust under Wine: $file $found (signed; the test root is not trusted on Windows)" ;;
    *) fail "WinVerifyTrust says $found of the signed $file" ;;
    esac
done
if found=$(trust changed.msi); then
    echo "windows signing: WinVerifyTrust under Wine: changed.msi $found (Wine does not check an installer's digest; Windows says 0x80096010)"
else
    fail "$found"
fi
exit "$failed"
