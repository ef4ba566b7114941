// The --help text, kept apart from the parsing so that both read easily.
#include "tools/options.h"

namespace qx::calc {

std::string HelpText() {
    return R"(Uso: quadrivex-calc [OPZIONI] ESPONENTE A B N [N...]
Integrale di x^ESPONENTE su [A, B] con il metodo dei rettangoli in N passi:
la somma con le altezze agli estremi sinistri (INTEGRALE1, rettangoli inscritti)
e quella con le altezze agli estremi destri (INTEGRALE2, rettangoli circoscritti),
in precisione estesa a 80 bit, come il pulsante "Calcola" della finestra.
I numeri si scrivono come nella finestra, con il separatore decimale della
lingua del sistema.

Opzioni:
  -e, --exact          anche l'integrale esatto e l'errore di ciascuna somma
                       (somma - esatto), arrotondati correttamente
  -f, --full           21 cifre significative, tante quante servono per
                       rileggere lo stesso valore esteso (invece di 15)
  -x, --hex            il valore binario esatto in esadecimale, come in C
                       (0xep-6); sempre con il punto
  -t, --table          una tabella anche con un solo N
      --csv            la tabella con i valori separati da virgole (invece
                       che da tabulazioni)
  -p, --picture=FILE   un'immagine in FILE, SVG, PNG o PDF secondo l'estensione:
                       con un solo N la curva e i rettangoli; con più N e
                       --exact gli errori in funzione di n su assi logaritmici
  -h, --help           questo aiuto
  -V, --version        nome e versione
      --               fine delle opzioni: ciò che segue sono valori

Con più valori di N si ha una tabella, una riga per n, con una riga
d'intestazione; PRIMO..ULTIMO vale PRIMO, 10 PRIMO, 100 PRIMO, ..., ULTIMO
(per esempio 10..100000000). Nelle tabelle il separatore decimale è sempre il punto,
qualunque sia la lingua. Una riga il cui calcolo non riesce mostra l'errore
al posto dei numeri e la tabella prosegue.
Un numero negativo è un valore, non un'opzione: quadrivex-calc -1 1 2 4.

Esempi:
  quadrivex-calc 2 0 1 4
  quadrivex-calc --exact 2 0 1 10..1000000
  quadrivex-calc --exact --picture errori.svg 2 0 1 10..1000000
  quadrivex-calc --picture rettangoli.png 2 0 1 8

Stato d'uscita: 0 se tutto è riuscito; 1 per un errore di calcolo (anche di
una sola riga) o di scrittura; 2 per una riga di comando non valida;
130 se interrotto con Ctrl-C.
)";
}

}  // namespace qx::calc
