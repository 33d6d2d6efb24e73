#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
# SPDX-License-Identifier: GPL-3.0-or-later

# Signs Windows files in place with an Authenticode signature (osslsigncode), when the build is
# given a code-signing certificate; without one it signs nothing and says so.
#
#   windows-sign.sh <description> <file>...
#
#   KALIMBARA_SIGN_CERT            the certificate, PEM or DER; a PEM file may carry the
#                                  intermediate certificates after it, which go into the signature
#   KALIMBARA_SIGN_KEY             its private key, PEM or DER
#   KALIMBARA_SIGN_PASSWORD_FILE   a file holding the key's passphrase, where the key has one
#   KALIMBARA_SIGN_TIMESTAMP_URL   an RFC 3161 time-stamping server: the signature then carries
#                                  the time it was made, and stays valid after the certificate
#                                  expires
#
# The description is what Windows shows as the signed program's name (in the UAC prompt).
set -euo pipefail

[ $# -ge 2 ] || { echo "usage: $0 <description> <file>..." >&2; exit 2; }
description=$1
shift

if [ -z "${KALIMBARA_SIGN_CERT:-}" ]; then
    [ -z "${KALIMBARA_SIGN_KEY:-}" ] || { echo "windows-sign: KALIMBARA_SIGN_KEY without KALIMBARA_SIGN_CERT" >&2; exit 2; }
    echo "windows-sign: not signed (no KALIMBARA_SIGN_CERT): $*"
    exit 0
fi
[ -n "${KALIMBARA_SIGN_KEY:-}" ] || { echo "windows-sign: KALIMBARA_SIGN_CERT without KALIMBARA_SIGN_KEY" >&2; exit 2; }
for file in "$KALIMBARA_SIGN_CERT" "$KALIMBARA_SIGN_KEY" ${KALIMBARA_SIGN_PASSWORD_FILE:+"$KALIMBARA_SIGN_PASSWORD_FILE"}; do
    [ -r "$file" ] || { echo "windows-sign: cannot read $file" >&2; exit 2; }
done
command -v osslsigncode >/dev/null || { echo "windows-sign: osslsigncode is missing (Debian: osslsigncode)" >&2; exit 1; }

options=(-certs "$KALIMBARA_SIGN_CERT" -key "$KALIMBARA_SIGN_KEY" -h sha256 -n "$description")
[ -z "${KALIMBARA_SIGN_PASSWORD_FILE:-}" ] || options+=(-readpass "$KALIMBARA_SIGN_PASSWORD_FILE")
[ -z "${KALIMBARA_SIGN_TIMESTAMP_URL:-}" ] || options+=(-ts "$KALIMBARA_SIGN_TIMESTAMP_URL")

for file in "$@"; do
    # Signed into a copy that replaces the file only once it is whole.
    rm -f "$file.signed"
    if ! osslsigncode sign "${options[@]}" -in "$file" -out "$file.signed" >"$file.signing.log" 2>&1; then
        cat "$file.signing.log" >&2
        rm -f "$file.signed" "$file.signing.log"
        echo "windows-sign: signing $file failed" >&2
        exit 1
    fi
    rm -f "$file.signing.log"
    mv "$file.signed" "$file"
    echo "windows-sign: signed $file${KALIMBARA_SIGN_TIMESTAMP_URL:+, time-stamped by $KALIMBARA_SIGN_TIMESTAMP_URL}"
done
